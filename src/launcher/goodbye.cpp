#include "launcher/goodbye.h"

#include <string>
#include <string_view>
#include <utility>

#include "audio/sound_names.h"
#include "desktop/chance.h"
#include "launcher/launcher.h"

namespace velo {

void SayGoodbye(Playback& p) {
  Chance chance(p.desktop.Timer());
  WaitSeconds(p, 0.2);
  PlayUntilKey(p, DrawTitleSound(chance));
  // Each spoken part after its pause; a key cuts the part, never the farewell.
  const std::pair<double, std::string_view> kParts[] = {{0.3, sound::kThankYou},
                                                        {0.2, sound::kGameName},
                                                        {0.2, sound::kGameMaker},
                                                        {0.3, sound::kGoodbye}};
  for (const auto& [pause, part] : kParts) {
    WaitSeconds(p, pause);
    SayUntilKey(p, part);
  }
}

}  // namespace velo
