// A key held over from the program before is recognised by asking Windows
// which virtual keys are down; a key that gives the game a code but is not
// found down here would, auto-repeating, answer the new program's first
// question.
#include "desktop/window_link_win32.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "desktop/pc_keyboard.h"

namespace velo {
namespace {

// The game's key codes are Windows' virtual-key codes, the ones the system
// reports down.
TEST(KeysDownOfVirtualKeys, FindsEveryKeyThatGivesACodeHeld) {
  for (int place = 0; place < SDL_NUM_SCANCODES; ++place) {
    const auto key = static_cast<SDL_Scancode>(place);
    for (const bool numLockOn : {true, false}) {
      const auto code = VirtualKeyCodeAt(key, numLockOn);
      if (!code) continue;
      const auto down = KeysDownOfVirtualKeys(
          [&](unsigned virtualKey) { return virtualKey == static_cast<unsigned>(*code); });
      EXPECT_TRUE(std::find(down.begin(), down.end(), key) != down.end())
          << SDL_GetScancodeName(key) << (numLockOn ? " with" : " without") << " Num Lock";
    }
  }
}

}  // namespace
}  // namespace velo
