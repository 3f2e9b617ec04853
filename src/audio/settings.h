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

// The number in a one-line settings file, read where it is kept (see
// ReadKeptFile); empty when neither folder has it or it holds no number.
std::optional<double> ReadSettingFile(const std::filesystem::path& saveFolder,
                                      const std::filesystem::path& gameFolder,
                                      const std::string& name);
// Replaces the file atomically with one line: the number, CR, LF.
[[nodiscard]] WriteFailure WriteSettingFile(const std::filesystem::path& folder,
                                            const std::string& name, double value);

// Below this rate a single word would last for hours, and the game would
// seem hung: a file holding less counts as holding no rate. There is no
// upper limit: a rate above what the sound control can play is heard at its
// fastest and kept as it is, so the menu lowers it from there.
inline constexpr double kSlowestSpeechRate = 25.0;

// The speech rate in the speech-rate file, read where it is kept; empty when
// there is none, or it holds no rate or one below the slowest.
std::optional<double> ReadStoredSpeechRate(const std::filesystem::path& saveFolder,
                                           const std::filesystem::path& gameFolder);
// The speech rate a program plays at: the stored one, else the default.
double ReadSpeechRate(const std::filesystem::path& saveFolder,
                      const std::filesystem::path& gameFolder);

}  // namespace velo
