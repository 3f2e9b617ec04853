/*
 * Runs the race's sound check, which needs all six kept buffers loaded, and speaks the ending for
 * when it fails.
 */
#include "race/sound_check.h"

#include "audio/sound_verification.h"

namespace velo {

bool VerifyRaceSounds(RaceForm& form) {
  const KeptBuffers& k = form.kept;
  return VerifySoundFiles(
      form.playback.sound,
      RaceVerificationList({form.playback.spacer, k.careng, k.car2eng, k.car3eng, k.orn, k.skid}));
}

void SoundFailureEnding(RaceForm& form) {
  Playback& p = form.playback;
  // Silences looping sounds before the message.
  p.sound.StopAll();
  PlayWait(p, "cor");
  WaitSeconds(p, 2.0);
  PlayWait(p, "expro");
}

}  // namespace velo
