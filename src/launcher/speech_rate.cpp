#include "launcher/speech_rate.h"

#include <optional>
#include <string>

#include "audio/choosing.h"
#include "audio/settings.h"
#include "audio/sound_names.h"
#include "desktop/keys.h"

namespace velo {
namespace {

constexpr double kRateStep = 500.0;
constexpr double kSlowerAbove = 500.0;
constexpr double kFasterBelow = 79500.0;

// On a controller: D-pad up faster, down slower, A keeps the rate.
Answers SpeechRateAnswers() {
  Answers answers;
  answers.up = vk::Letter('F');
  answers.down = vk::Letter('S');
  answers.a = vk::Letter('K');
  return answers;
}

}  // namespace

double PrepareSpeechRate(Desktop& desktop) {
  // A missing file and one without a rate (or with one so slow it would
  // seem to hang) are written anew with the default, so the race programs
  // find a rate there. Any other rate is kept as it is, file and all, also
  // one brought along in a game folder that cannot be written.
  if (const auto stored = ReadStoredSpeechRate(desktop.SaveFolder(), desktop.Folder())) {
    return *stored;
  }
  WriteSpeechRate(desktop, kDefaultSpeechRate);
  return kDefaultSpeechRate;
}

void WriteSpeechRate(Desktop& desktop, double rate) {
  const auto folder = desktop.SaveFolder();
  if (const auto failure = WriteSettingFile(folder, kSpeechRateFile, rate)) {
    desktop.TellProblem("the speech rate was not saved in " + (folder / kSpeechRateFile).string() +
                        ": " + *failure);
  }
}

void AdjustSpeechRate(Playback& p) {
  for (;;) {
    WaitSeconds(p, 0.3);
    const auto key = KeyCode(Ask(p, sound::kSpeechRateKeys, SpeechRateAnswers()));
    if (key == vk::Letter('K')) break;
    if (key == vk::Letter('S') && p.speechRate > kSlowerAbove) p.speechRate -= kRateStep;
    if (key == vk::Letter('F') && p.speechRate < kFasterBelow) p.speechRate += kRateStep;
  }
  WriteSpeechRate(p.desktop, p.speechRate);
}

}  // namespace velo
