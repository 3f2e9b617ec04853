#include "launcher/main_menu.h"

#include <array>
#include <charconv>
#include <ostream>

#include "desktop/launch_token.h"
#include "launcher/goodbye.h"
#include "launcher/speech_rate_menu.h"

namespace velo {
namespace {

struct MenuItem {
  const char* digitSound;
  const char* itemSound;
  // The race program of a track item; the track's name sound is its name.
  const char* program;
};

constexpr std::array<MenuItem, 7> kMenuItems = {{{"sn1", "zarin", "zarin"},
                                                 {"sn2", "varnel", "varnel"},
                                                 {"sn3", "korvo", "korvo"},
                                                 {"sn4", "wexa", "wexa"},
                                                 {"sn5", "borel", "borel"},
                                                 {"sn6", "ars", nullptr},
                                                 {"sn7", "eg", nullptr}}};
constexpr int kSpeechRateItem = 6;
constexpr int kGoodbyeItem = 7;

bool KeyPending(const Playback& p) {
  return !p.lastKey.empty();
}

// Returns as soon as a key is pending after a prompt or a pause. The pause
// before the last item sound is not looked at: that sound clears the key as
// it starts, so a key pressed in that pause is lost.
void Announce(Playback& p) {
  SayUntilKey(p, "pnoc");
  if (KeyPending(p)) return;
  for (std::size_t i = 0; i < kMenuItems.size(); ++i) {
    WaitSeconds(p, 0.2);
    if (KeyPending(p)) return;
    SayUntilKey(p, kMenuItems[i].digitSound);
    if (KeyPending(p)) return;
    WaitSeconds(p, 0.1);
    if (i + 1 < kMenuItems.size() && KeyPending(p)) return;
    SayUntilKey(p, kMenuItems[i].itemSound);
    if (KeyPending(p)) return;
  }
}

// The top-row digits are the key code minus 48; the keypad's digits (97 to
// 103) lie 48 further up and are brought down by a second subtraction.
// Anything outside 1 to 7 chooses nothing.
int MenuChoiceOf(const std::string& key) {
  int code = 0;
  std::from_chars(key.data(), key.data() + key.size(), code);
  int menuChoice = code - 48;
  if (menuChoice > 7) menuChoice -= 48;
  return menuChoice;
}

}  // namespace

int MainMenu(Playback& p, std::ostream& errors) {
  for (;;) {
    // A key pressed in this opening pause is dropped: it cannot answer a
    // prompt of this pass, none has been heard yet.
    WaitSeconds(p, 0.2);
    p.lastKey.clear();
    Announce(p);
    // After the last item the menu waits as long as the player needs.
    WaitForKey(p);

    const int menuChoice = MenuChoiceOf(p.lastKey);
    if (menuChoice < 1 || menuChoice > 7) continue;
    if (menuChoice == kSpeechRateItem) {
      AdjustSpeechRate(p);
      continue;
    }
    if (menuChoice == kGoodbyeItem) {
      SayGoodbye(p);
      return 0;
    }
    const char* program = kMenuItems[static_cast<std::size_t>(menuChoice - 1)].program;
    if (p.desktop.StartProgram(program, std::string(kLaunchToken))) return 0;
    errors << "velo7: the race program " << program << " could not be started\n";
  }
}

}  // namespace velo
