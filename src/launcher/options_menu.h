#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "audio/playback.h"
#include "audio/player_mix.h"
#include "audio/sound_kinds.h"
#include "race/assists.h"

namespace velo {

// An item of the options menu: the word that names it and what choosing it
// does. The menu speaks its items in order, each after its digit (1 to 9),
// and then "back" after 0.
struct OptionsItem {
  std::string_view itemSound;
  std::function<void(Playback&, PlayerMix&)> choose;
};

// The items of the options menu. Adding one is one line here, made with
// one of the makers below.
std::vector<OptionsItem> OptionsItems();

// The volume of a kind (SoundKind::kMaster: the master volume), stepped
// down with Left or S and up with Right or F; each step is spoken and a
// short sample of the kind is played at its new level. K, Enter or Escape
// (or a controller's A or B) keeps it and goes back.
OptionsItem VolumeItem(std::string_view itemSound, sound::SoundKind kind);
// The controller's rumble strength (0 to 10), stepped as a volume is; each
// step is felt as the crash's rumble at the new strength.
OptionsItem RumbleStrengthItem(std::string_view itemSound);
// The controller's rumble switch; switched on, it is felt at once.
OptionsItem RumbleItem(std::string_view itemSound);
// An option that is on (1) or off (0): choosing it turns it over and says
// "on" or "off".
OptionsItem SwitchItem(std::string_view itemSound, std::string_view option);
// A driving assist's switch: as SwitchItem, and once switched on a short
// demonstration of what the assist sounds like.
OptionsItem AssistItem(std::string_view itemSound, std::string_view option, Assist which);
// A menu of its own, spoken after `itemSound`, with its own items and back.
OptionsItem SubmenuItem(std::string_view itemSound, std::vector<OptionsItem> items);
// Every volume back to its full step: the mix the game was made with.
OptionsItem ResetMixItem(std::string_view itemSound);

// In every menu of options D-pad up and down (or Up and Down) step through
// the items and "back", speaking each, A (or Enter) takes the one spoken,
// and B goes back, as Escape does.
// The options menu until 0 or Escape; the options file is then written,
// changed or not.
void OptionsMenu(Playback& p, PlayerMix& mix);
// A menu of `items` after the opening word `title`, until 0 or Escape.
void RunOptionsMenu(Playback& p, PlayerMix& mix, std::string_view title,
                    const std::vector<OptionsItem>& items);

}  // namespace velo
