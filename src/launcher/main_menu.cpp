#include "launcher/main_menu.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/choosing.h"
#include "audio/sound_names.h"
#include "desktop/keys.h"
#include "desktop/launch_token.h"
#include "launcher/goodbye.h"
#include "launcher/options_menu.h"
#include "launcher/speech_rate.h"
#include "race/tracks/tracks.h"

namespace velo {
namespace {

struct MenuItem {
  std::string itemSound;
  // The race program of a track item; empty for the other items.
  std::string_view program;
};

// The tracks in their order, then the speech rate, goodbye and the
// player's options; the item at index i is chosen with the digit i + 1,
// which is spoken before it.
std::vector<MenuItem> MenuItems() {
  std::vector<MenuItem> items;
  for (const TrackDefinition& track : Tracks()) {
    items.push_back({std::string(track.nameSound), track.programName});
  }
  items.push_back({std::string(sound::kAdjustSpeechRate), {}});
  items.push_back({std::string(sound::kExitGame), {}});
  items.push_back({std::string(sound::kOptions), {}});
  return items;
}

bool KeyPending(const Playback& p) {
  return !p.lastKey.empty();
}

// Returns as soon as a key is pending after a prompt or a pause. The pause
// before goodbye's item sound is not looked at: that sound clears the key
// as it starts, so a key pressed in that pause is lost, as it was when
// goodbye was the menu's last item.
void Announce(Playback& p, const std::vector<MenuItem>& items, std::size_t goodbyeIndex) {
  SayUntilKey(p, sound::kMenu);
  if (KeyPending(p)) return;
  for (std::size_t i = 0; i < items.size(); ++i) {
    WaitSeconds(p, 0.2);
    if (KeyPending(p)) return;
    SayUntilKey(p, sound::NumberWord(static_cast<int>(i) + 1));
    if (KeyPending(p)) return;
    WaitSeconds(p, 0.1);
    if (i != goodbyeIndex && KeyPending(p)) return;
    SayUntilKey(p, items[i].itemSound);
    if (KeyPending(p)) return;
  }
}

// The top-row digits are the key code minus 48; the keypad's digits (97 to
// 104) lie 48 further up and are brought down by a second subtraction.
// Anything outside 1 to the number of items chooses nothing.
int MenuChoiceOf(const std::string& key, int itemCount) {
  int menuChoice = DigitAnswer(key);
  if (menuChoice > itemCount) menuChoice -= vk::KeypadDigit(0) - vk::Digit(0);
  return menuChoice;
}

Answers StepAnswers(const std::vector<MenuItem>& items) {
  std::vector<std::string_view> words;
  for (const MenuItem& item : items) words.push_back(item.itemSound);
  return MenuAnswers(words);
}

}  // namespace

int MainMenu(Playback& p, PlayerMix& mix) {
  const std::vector<MenuItem> items = MenuItems();
  const int optionsItem = static_cast<int>(items.size());
  const int goodbyeItem = optionsItem - 1;
  const int speechRateItem = goodbyeItem - 1;
  for (;;) {
    // A key pressed in this opening pause is dropped: it cannot answer a
    // prompt of this pass, none has been heard yet.
    WaitSeconds(p, 0.2);
    p.lastKey.clear();
    Announce(p, items, static_cast<std::size_t>(goodbyeItem - 1));
    // After the last item the menu waits as long as the player needs.
    WaitForKey(p);
    TakeAnswer(p, StepAnswers(items));

    const int menuChoice = MenuChoiceOf(p.lastKey, optionsItem);
    if (menuChoice < 1 || menuChoice > optionsItem) continue;
    if (menuChoice == optionsItem) {
      OptionsMenu(p, mix);
      continue;
    }
    if (menuChoice == speechRateItem) {
      AdjustSpeechRate(p);
      continue;
    }
    if (menuChoice == goodbyeItem) {
      SayGoodbye(p);
      return kExitOk;
    }
    const std::string program(items[static_cast<std::size_t>(menuChoice - 1)].program);
    // The race program reads the options as it starts.
    mix.SaveIfUnwritten();
    if (p.desktop.StartProgram(program, std::string(kLaunchToken))) return kExitOk;
    p.desktop.TellProblem("the race program " + program + " could not be started");
  }
}

}  // namespace velo
