#include "desktop/pc_keyboard.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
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
    {"Cyrillic zhe at semicolon is the semicolon key", SDL_SCANCODE_SEMICOLON, 0x436, false, 186},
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
    {"keypad point, NumLock on", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, true, 110},
    {"keypad point, NumLock off: Delete", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, false, 46},
    // The keypad's other keys, whatever NumLock.
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, true, 13},
    {"keypad *", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, false, 106},
    {"keypad +", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, true, 107},
    {"keypad -", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, false, 109},
    {"keypad /", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, true, 111},
    // The rest of the keyboard.
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, false, 13},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, false, 9},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, false, 8},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, false, 112},
    {"F12", SDL_SCANCODE_F12, SDLK_F12, false, 123},
    {"Home key", SDL_SCANCODE_HOME, SDLK_HOME, false, 36},
    {"End key", SDL_SCANCODE_END, SDLK_END, true, 35},
    {"Page Up key", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, false, 33},
    {"Page Down key", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, false, 34},
    {"Insert key", SDL_SCANCODE_INSERT, SDLK_INSERT, false, 45},
    {"Delete key", SDL_SCANCODE_DELETE, SDLK_DELETE, false, 46},
    {"menu key", SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, false, 93},
    // Punctuation by its place on a US keyboard, whatever the layout prints.
    {"US semicolon", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, false, 186},
    {"US equals", SDL_SCANCODE_EQUALS, SDLK_EQUALS, false, 187},
    {"US comma", SDL_SCANCODE_COMMA, SDLK_COMMA, false, 188},
    {"US minus", SDL_SCANCODE_MINUS, SDLK_MINUS, false, 189},
    {"US period", SDL_SCANCODE_PERIOD, SDLK_PERIOD, false, 190},
    {"US slash", SDL_SCANCODE_SLASH, SDLK_SLASH, false, 191},
    {"US grave", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, false, 192},
    {"US left bracket", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, false, 219},
    {"US backslash", SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, false, 220},
    {"US right bracket", SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, false, 221},
    {"US quote", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, false, 222},
    {"QWERTZ minus at slash's place", SDL_SCANCODE_SLASH, SDLK_MINUS, false, 191},
    {"ISO key beside left Shift", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, false, 226},
    // A key the player mapped elsewhere is what it was mapped to.
    {"Caps Lock mapped to Escape", SDL_SCANCODE_CAPSLOCK, SDLK_ESCAPE, false, 27},
    {"Escape mapped to Caps Lock", SDL_SCANCODE_ESCAPE, SDLK_CAPSLOCK, false, std::nullopt},
    // Modifier and lock keys alone give nothing: a Shift before a letter
    // must not answer a question.
    {"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false, std::nullopt},
    {"right Shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, false, std::nullopt},
    {"Ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, false, std::nullopt},
    {"Alt", SDL_SCANCODE_LALT, SDLK_LALT, false, std::nullopt},
    {"AltGr", SDL_SCANCODE_RALT, SDLK_RALT, false, std::nullopt},
    {"Windows key", SDL_SCANCODE_LGUI, SDLK_LGUI, false, std::nullopt},
    {"Caps Lock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, false, std::nullopt},
    {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, true, std::nullopt},
    {"unknown key", SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, false, std::nullopt},
};

TEST(VirtualKeyCode, MapsKeysOfEveryLayoutToTheGamesCodes) {
  for (const KeyCase& key : kCases) {
    EXPECT_EQ(VirtualKeyCode(key.scancode, key.keycode, key.numLockOn), key.expected) << key.what;
  }
}

// One key a place, one key a character, and every key that a place gives
// in the window gives the same code from its place alone (the terminal's way).
TEST(PcKeyboard, TheTableNamesEachPlaceAndCharacterOnce) {
  std::set<SDL_Scancode> places;
  std::set<char> characters;
  for (const PcKey& key : PcKeyboard()) {
    EXPECT_TRUE(places.insert(key.scancode).second) << SDL_GetScancodeName(key.scancode);
    for (const char c : key.typed) EXPECT_TRUE(characters.insert(c).second) << int{c};
    EXPECT_EQ(VirtualKeyCodeAt(key.scancode, true), key.code) << SDL_GetScancodeName(key.scancode);
    // On a US layout the window reports a key known by its place with the
    // keycode of the character it types unshifted (SDL's keycodes of
    // printable keys are those characters); that must not turn it into
    // another key.
    SDL_Keycode usKeycode = key.keycode;
    if (usKeycode == SDLK_UNKNOWN && !key.typed.empty()) usKeycode = key.typed.front();
    EXPECT_EQ(VirtualKeyCode(key.scancode, usKeycode, true), key.code)
        << SDL_GetScancodeName(key.scancode);
  }
  // Every printable character of a US keyboard is typed by some key.
  for (char c = ' '; c <= '~'; ++c) EXPECT_TRUE(characters.count(c)) << c;
  EXPECT_EQ(VirtualKeyCodeOfCharacter('a'), 65);
  EXPECT_EQ(VirtualKeyCodeOfCharacter('A'), 65);
  EXPECT_EQ(VirtualKeyCodeOfCharacter('!'), 49);
  EXPECT_EQ(VirtualKeyCodeOfCharacter(':'), 186);
  EXPECT_EQ(VirtualKeyCodeOfCharacter('\r'), 13);
  EXPECT_EQ(VirtualKeyCodeOfCharacter('\x04'), std::nullopt);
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
    if (VirtualKeyCodeAt(key, true) || VirtualKeyCodeAt(key, false)) {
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
