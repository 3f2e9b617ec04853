#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/files.h"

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

// The number in a one-line file of `folder`; empty when the file is
// missing or holds no number.
std::optional<double> ReadSettingFile(const std::filesystem::path& folder, const std::string& name);
// Replaces the file atomically with one line: the number, CR, LF.
[[nodiscard]] WriteFailure WriteSettingFile(const std::filesystem::path& folder,
                                            const std::string& name, double value);

// The speech rates the launcher's menu can reach from the default, in its
// steps of 500 Hz. A rate outside them comes only from an edited file, and
// at the slowest rates the sound control has a single word would last for
// hours: such a file counts as holding no rate.
inline constexpr double kSlowestSpeechRate = 25.0;
inline constexpr double kFastestSpeechRate = 79525.0;

// The speech rate in the speech-rate file of `folder`; empty when it is
// missing or holds no rate in that range.
std::optional<double> ReadStoredSpeechRate(const std::filesystem::path& folder);
// The speech rate a program plays at: the stored one, else the default.
double ReadSpeechRate(const std::filesystem::path& folder);

}  // namespace velo
