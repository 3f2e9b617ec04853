#include "desktop/pc_keyboard.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "desktop/x11_link.h"

namespace velo {
namespace {

struct KeyCase {
  const char* what;
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  bool numLockOn;
  std::optional<int> expected;
};

// SDL's keycode for a key is the character its layout puts there unshifted;
// the cases give both as SDL reports them for each layout.
const KeyCase kCases[] = {
    // US layout.
    {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false, 27},
    {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, false, 32},
    {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, false, 37},
    {"up", SDL_SCANCODE_UP, SDLK_UP, false, 38},
    {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, false, 39},
    {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, false, 40},
    {"digit 0", SDL_SCANCODE_0, SDLK_0, false, 48},
    {"digit 1", SDL_SCANCODE_1, SDLK_1, true, 49},
    {"digit 9", SDL_SCANCODE_9, SDLK_9, false, 57},
    {"letter A", SDL_SCANCODE_A, SDLK_a, false, 65},
    {"letter Y", SDL_SCANCODE_Y, SDLK_y, false, 89},
    {"letter Z", SDL_SCANCODE_Z, SDLK_z, false, 90},
    // French AZERTY: the top row's unshifted characters are not digits, and
    // A/Q, Z/W and M sit elsewhere.
    {"AZERTY 1 under &", SDL_SCANCODE_1, SDLK_AMPERSAND, false, 49},
    {"AZERTY 2 under e-acute", SDL_SCANCODE_2, 0xE9, false, 50},
    {"AZERTY 0 under a-grave", SDL_SCANCODE_0, 0xE0, false, 48},
    {"AZERTY A at Q's place", SDL_SCANCODE_Q, SDLK_a, false, 65},
    {"AZERTY Q at A's place", SDL_SCANCODE_A, SDLK_q, false, 81},
    {"AZERTY W at Z's place", SDL_SCANCODE_Z, SDLK_w, false, 87},
    {"AZERTY M at semicolon's place", SDL_SCANCODE_SEMICOLON, SDLK_m, false, 77},
    {"AZERTY comma at M's place keeps the position", SDL_SCANCODE_M, SDLK_COMMA, false, 77},
    // German QWERTZ.
    {"QWERTZ Z at Y's place", SDL_SCANCODE_Y, SDLK_z, false, 90},
    // Russian: Cyrillic letters give the letter of the key's position.
    {"Cyrillic short i at Q", SDL_SCANCODE_Q, 0x439, false, 81},
    {"Cyrillic en at Y", SDL_SCANCODE_Y, 0x43D, false, 89},
    {"Cyrillic te at N", SDL_SCANCODE_N, 0x442, false, 78},
    {"Cyrillic zhe at semicolon is no letter key", SDL_SCANCODE_SEMICOLON, 0x436, false,
     std::nullopt},
    {"Cyrillic digits stay digits", SDL_SCANCODE_3, SDLK_3, false, 51},
    // Keypad, NumLock on: its own digit codes.
    {"keypad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, true, 96},
    {"keypad 1", SDL_SCANCODE_KP_1, SDLK_KP_1, true, 97},
    {"keypad 5", SDL_SCANCODE_KP_5, SDLK_KP_5, true, 101},
    {"keypad 9", SDL_SCANCODE_KP_9, SDLK_KP_9, true, 105},
    // Keypad, NumLock off: the navigation keys printed on it.
    {"keypad 8 up", SDL_SCANCODE_KP_8, SDLK_KP_8, false, 38},
    {"keypad 2 down", SDL_SCANCODE_KP_2, SDLK_KP_2, false, 40},
    {"keypad 4 left", SDL_SCANCODE_KP_4, SDLK_KP_4, false, 37},
    {"keypad 6 right", SDL_SCANCODE_KP_6, SDLK_KP_6, false, 39},
    {"keypad 7 Home", SDL_SCANCODE_KP_7, SDLK_KP_7, false, 36},
    {"keypad 1 End", SDL_SCANCODE_KP_1, SDLK_KP_1, false, 35},
    {"keypad 9 PageUp", SDL_SCANCODE_KP_9, SDLK_KP_9, false, 33},
    {"keypad 3 PageDown", SDL_SCANCODE_KP_3, SDLK_KP_3, false, 34},
    {"keypad 0 Insert", SDL_SCANCODE_KP_0, SDLK_KP_0, false, 45},
    {"keypad 5 Clear", SDL_SCANCODE_KP_5, SDLK_KP_5, false, 12},
    // Everything else is no key of the game.
    {"Return", SDL_SCANCODE_RETURN, SDLK_RETURN, false, std::nullopt},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, false, std::nullopt},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, false, std::nullopt},
    {"left shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false, std::nullopt},
    {"Home key", SDL_SCANCODE_HOME, SDLK_HOME, false, std::nullopt},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, true, std::nullopt},
    {"keypad decimal point", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, false, std::nullopt},
    {"US comma", SDL_SCANCODE_COMMA, SDLK_COMMA, false, std::nullopt},
    {"unknown key", SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, false, std::nullopt},
};

TEST(VirtualKeyCode, MapsKeysOfEveryLayoutToTheGamesCodes) {
  for (const KeyCase& key : kCases) {
    EXPECT_EQ(VirtualKeyCode(key.scancode, key.keycode, key.numLockOn), key.expected) << key.what;
  }
}

// A key held over from the program before is recognised by asking X11 which
// keys are down; a key missing from that table would answer the new program.
TEST(ScancodeOfEvdevKeycode, KnowsEveryKeyThatCanGiveACode) {
  std::vector<SDL_Scancode> known;
  for (unsigned keycode = 0; keycode < 256; ++keycode) {
    if (const auto scancode = ScancodeOfEvdevKeycode(keycode)) known.push_back(*scancode);
  }
  auto isKnown = [&](SDL_Scancode scancode) {
    return std::find(known.begin(), known.end(), scancode) != known.end();
  };
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    const auto key = static_cast<SDL_Scancode>(scancode);
    // Any letter can sit on a punctuation key in some layout; digits,
    // the keypad and letter positions give codes by position alone.
    if (VirtualKeyCode(key, SDLK_UNKNOWN, true) || VirtualKeyCode(key, SDLK_UNKNOWN, false)) {
      EXPECT_TRUE(isKnown(key)) << SDL_GetScancodeName(key);
    }
  }
  for (const SDL_Scancode key :
       {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_SPACE, SDL_SCANCODE_LEFT, SDL_SCANCODE_UP,
        SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN, SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_COMMA}) {
    EXPECT_TRUE(isKnown(key)) << SDL_GetScancodeName(key);
  }
  // Spot checks against the kernel's numbering: KEY_1 is 2, KEY_A 30,
  // KEY_LEFT 105, KEY_KP0 82, each plus 8.
  EXPECT_EQ(ScancodeOfEvdevKeycode(10), SDL_SCANCODE_1);
  EXPECT_EQ(ScancodeOfEvdevKeycode(38), SDL_SCANCODE_A);
  EXPECT_EQ(ScancodeOfEvdevKeycode(113), SDL_SCANCODE_LEFT);
  EXPECT_EQ(ScancodeOfEvdevKeycode(90), SDL_SCANCODE_KP_0);
  EXPECT_EQ(ScancodeOfEvdevKeycode(7), std::nullopt);
}

}  // namespace
}  // namespace velo
