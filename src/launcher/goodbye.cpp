#include "launcher/goodbye.h"

#include "desktop/chance.h"
#include "launcher/title_sound.h"

namespace velo {

void SayGoodbye(Playback& p) {
  Chance chance(p.desktop.Timer());
  WaitSeconds(p, 0.2);
  PlayUntilKey(p, DrawTitleSound(chance));
  WaitSeconds(p, 0.3);
  SayUntilKey(p, "thankyou");
  WaitSeconds(p, 0.2);
  SayUntilKey(p, "velo7");
  WaitSeconds(p, 0.2);
  SayUntilKey(p, "xtv");
  WaitSeconds(p, 0.3);
  SayUntilKey(p, "expro");
}

}  // namespace velo
