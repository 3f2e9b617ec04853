#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velo {

inline constexpr char kSpeechRateFile[] = "speechsp.txt";
inline constexpr char kSpeakerFile[] = "speakcfg.txt";

// The first number of a settings line: leading blanks are skipped and the
// number runs to the next blank, comma or line end; nothing after it is read.
// Empty when there is no (finite) number there.
std::optional<double> ParseSettingNumber(std::string_view text);

// A number in plain decimal with a period, no exponent, as short as it can be
// while reading back to the same value ("11025", "83.456").
std::string FormatSettingNumber(double value);

// The number in a one-line file of the working directory; empty when the
// file is missing or holds no number.
std::optional<double> ReadSettingFile(const std::filesystem::path& folder, const std::string& name);
// Replaces the file atomically with one line: the number, CR, LF.
bool WriteSettingFile(const std::filesystem::path& folder, const std::string& name, double value);

// The speech rate: 11025 unless the speech-rate file holds a number, which
// is taken as it is, without a range check.
double ReadSpeechRate(const std::filesystem::path& folder);

}  // namespace velo
