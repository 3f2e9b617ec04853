#include "launcher/speech_rate_file.h"

#include "audio/playback.h"
#include "audio/settings.h"
#include "desktop/files.h"

namespace velo {

double PrepareSpeechRate(const std::filesystem::path& folder) {
  if (!FilePresent(folder, kSpeechRateFile)) WriteSpeechRate(folder, kDefaultSpeechRate);
  // Read back even right after creating it: the rate in force is always the
  // one a race program started next would read.
  if (const auto stored = ReadSettingFile(folder, kSpeechRateFile)) return *stored;
  WriteSpeechRate(folder, kDefaultSpeechRate);
  return kDefaultSpeechRate;
}

void WriteSpeechRate(const std::filesystem::path& folder, double rate) {
  WriteSettingFile(folder, kSpeechRateFile, rate);
}

}  // namespace velo
