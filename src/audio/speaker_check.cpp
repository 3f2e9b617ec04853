#include "audio/speaker_check.h"

#include <optional>
#include <string>

#include "audio/choosing.h"
#include "audio/settings.h"
#include "audio/sound_names.h"
#include "desktop/keys.h"

namespace velo {

SpeakerOrientation CheckSpeakers(Playback& p, const SpeakerCheckWaits& waits) {
  const auto folder = p.desktop.SaveFolder();
  const auto stored = ReadSettingFile(folder, p.desktop.Folder(), kSpeakerFile);
  if (stored == 1.0) return SpeakerOrientation::kAsExpected;
  if (stored == 2.0) return SpeakerOrientation::kSwapped;

  SpeakerOrientation orientation = SpeakerOrientation::kAsExpected;
  for (;;) {
    waits.beforeAttempt();
    // Speakers as expected put a sound sent left on the player's left; the
    // other way round, on the right.
    const Side side = orientation == SpeakerOrientation::kAsExpected ? Side::kLeft : Side::kRight;
    PlayPannedUntilKey(p, sound::kLeftSpeaker, side);
    waits.betweenPrompts();
    // Clears the key: an answer given before the question is not taken.
    PlayPannedUntilKey(p, sound::kYesOrNo, side);
    WaitForKey(p);
    TakeAnswer(p, YesOrNo());
    if (IsKey(p.lastKey, vk::Letter('Y'))) break;
    if (IsKey(p.lastKey, vk::Letter('N'))) {
      orientation = orientation == SpeakerOrientation::kAsExpected
                        ? SpeakerOrientation::kSwapped
                        : SpeakerOrientation::kAsExpected;
    }
  }
  if (const auto failure = WriteSettingFile(folder, kSpeakerFile, static_cast<int>(orientation))) {
    p.desktop.TellProblem("the speaker setting was not saved in " +
                          (folder / kSpeakerFile).string() + ": " + *failure);
  }
  return orientation;
}

}  // namespace velo
