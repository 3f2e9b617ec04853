#include "launcher/speech_rate.h"

#include <optional>
#include <string>

#include "audio/settings.h"
#include "audio/sound_names.h"
#include "desktop/files.h"
#include "desktop/keys.h"

namespace velo {
namespace {

constexpr double kRateStep = 500.0;
constexpr double kSlowerAbove = 500.0;
constexpr double kFasterBelow = 79500.0;

}  // namespace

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

void AdjustSpeechRate(Playback& p) {
  for (;;) {
    WaitSeconds(p, 0.3);
    p.lastKey.clear();
    SayUntilKey(p, sound::kSpeechRateKeys);
    WaitForKey(p);
    const auto key = KeyCode(p.lastKey);
    if (key == vk::Letter('K')) break;
    if (key == vk::Letter('S') && p.speechRate > kSlowerAbove) p.speechRate -= kRateStep;
    if (key == vk::Letter('F') && p.speechRate < kFasterBelow) p.speechRate += kRateStep;
  }
  WriteSpeechRate(p.desktop.Folder(), p.speechRate);
}

}  // namespace velo
