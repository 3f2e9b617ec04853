#include "launcher/start_up.h"

#include "audio/sound_verification.h"
#include "audio/speaker_check.h"
#include "desktop/chance.h"
#include "launcher/speech_rate_file.h"
#include "launcher/title_sound.h"

namespace velo {
namespace {

bool VerifyStretch(Playback& p, int stretch) {
  return VerifySoundFiles(p.sound, LauncherVerificationStretch(stretch));
}

}  // namespace

bool LauncherStartUp(Playback& p, bool returnedFromRace) {
  p.desktop.ShowTitle(kLauncherTitle);
  p.speechRate = PrepareSpeechRate(p.desktop.Folder());

  // Each stretch is verified just before its sounds would be heard, so a bad
  // file ends the launcher before it is played and not a moment earlier.
  if (!VerifyStretch(p, 1)) return false;
  Chance chance(p.desktop.Timer());
  if (!returnedFromRace) {
    // The jingle keeps its own pitch whatever the speech rate; a key cuts it.
    PlayUntilKey(p, DrawTitleSound(chance));
    WaitSeconds(p, 0.7);
  }
  if (!VerifyStretch(p, 2)) return false;
  if (!returnedFromRace) {
    SayWait(p, "velo7");
    WaitSeconds(p, 0.7);
  }
  if (!VerifyStretch(p, 3)) return false;
  if (!returnedFromRace) SayWait(p, "xtv");
  if (!VerifyStretch(p, 4)) return false;

  WaitSeconds(p, 0.2);
  // The launcher only stores the answer; the race programs apply it.
  CheckSpeakers(p, {[&p] { WaitSeconds(p, 0.3); }, [&p] { WaitSeconds(p, 0.2); }});
  return true;
}

}  // namespace velo
