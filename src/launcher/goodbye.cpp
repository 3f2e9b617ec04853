#include "launcher/goodbye.h"

#include <string>

#include "audio/sound_names.h"
#include "desktop/chance.h"
#include "launcher/launcher.h"

namespace velo {

void SayGoodbye(Playback& p) {
  Chance chance(p.desktop.Timer());
  WaitSeconds(p, 0.2);
  PlayUntilKey(p, DrawTitleSound(chance));
  WaitSeconds(p, 0.3);
  SayUntilKey(p, sound::kThankYou);
  WaitSeconds(p, 0.2);
  SayUntilKey(p, sound::kGameName);
  WaitSeconds(p, 0.2);
  SayUntilKey(p, sound::kGameMaker);
  WaitSeconds(p, 0.3);
  SayUntilKey(p, sound::kGoodbye);
}

}  // namespace velo
