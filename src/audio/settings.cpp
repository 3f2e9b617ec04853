/*
 * Reads and writes settings files that hold one number each, the speech rate among them. The parse
 * and format functions convert between text and double, the file functions add the disk access,
 * and the speech rate readers add a lower bound and a default. A missing file and text that is no
 * number both come out as nullopt, so a caller needs one fallback for both.
 */
#include "audio/settings.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

#include "audio/playback.h"
#include "desktop/files.h"

namespace velo {

std::optional<double> ParseSettingNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  std::size_t end = at;
  // Only the first token counts: "11025, 2" gives 11025 and the rest is ignored.
  while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != ',' &&
         text[end] != '\r' && text[end] != '\n') {
    ++end;
  }
  std::string_view token = text.substr(at, end - at);
  // A leading plus sign is allowed in the file; from_chars does not take it.
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty()) return std::nullopt;
  double value = 0.0;
  const auto [stop, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  // A token with more after the number ("0x2B11", "12abc") is no number.
  if (error != std::errc() || stop != token.data() + token.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::string FormatSettingNumber(double value) {
  // Room for any finite double in fixed notation; the largest alone has 309 digits before the
  // point.
  char text[512];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (error != std::errc()) return "0";
  return std::string(text, end);
}

std::optional<double> ReadSettingFile(const std::filesystem::path& saveFolder,
                                      const std::filesystem::path& gameFolder,
                                      const std::string& name) {
  const auto kept = ReadKeptFile(saveFolder, gameFolder, name);
  if (!kept || !kept->text) return std::nullopt;
  return ParseSettingNumber(*kept->text);
}

WriteFailure WriteSettingFile(const std::filesystem::path& folder, const std::string& name,
                              double value) {
  return ReplaceTextFile(folder, name, FormatSettingNumber(value) + "\r\n");
}

std::optional<double> ReadStoredSpeechRate(const std::filesystem::path& saveFolder,
                                           const std::filesystem::path& gameFolder) {
  const auto rate = ReadSettingFile(saveFolder, gameFolder, kSpeechRateFile);
  // A rate that is too slow counts as none stored and is not raised to the limit, so
  // ReadSpeechRate then gives the default.
  if (!rate || *rate < kSlowestSpeechRate) return std::nullopt;
  return rate;
}

double ReadSpeechRate(const std::filesystem::path& saveFolder,
                      const std::filesystem::path& gameFolder) {
  return ReadStoredSpeechRate(saveFolder, gameFolder).value_or(kDefaultSpeechRate);
}

}  // namespace velo
