#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <optional>
#include <span>
#include <string_view>

namespace velo {

// One key of the PC keyboard and the Windows virtual-key code it gives the
// game. The one table of them serves the window, which knows keys by their
// place (scancode) and by what the layout prints on them (keycode), and the
// terminal, which knows them by the characters and sequences they send.
struct PcKey {
  SDL_Scancode scancode;  // its place on the keyboard
  int code;               // the virtual-key code it gives
  // For a key known by what it is rather than where it is (Escape, Enter,
  // the arrows, F1, ...): the keycode SDL gives it, so a key the player has
  // mapped elsewhere still counts as what it was mapped to. Zero for the
  // keys known by place (digits, letters, punctuation by US position).
  SDL_Keycode keycode = SDLK_UNKNOWN;
  // What it sends to a terminal, alone or with Shift, on a US layout.
  std::string_view typed = {};
};

// Every key that gives a code, but the keypad's digits and point (their
// code depends on NumLock; see VirtualKeyCode). Modifier and lock keys alone
// (Shift, Ctrl, Alt, the Windows key, Caps Lock, NumLock) are not in it: a
// Shift pressed before a letter must not answer a question.
std::span<const PcKey> PcKeyboard();

// The code for a key that went down in the window, or nothing for a key
// that gives none. Digits and the keypad are read by place (AZERTY's top row
// still gives digits), with the keypad's navigation codes when NumLock is
// off; letters by the layout's letter when it is a Latin one, else by place,
// so a Cyrillic layout still gives the letter printed on a US keyboard there;
// punctuation by its place on a US keyboard; every other key by what it is.
std::optional<int> VirtualKeyCode(SDL_Scancode scancode, SDL_Keycode keycode, bool numLockOn);

// The code of the key at a place, as VirtualKeyCode gives it when the
// layout leaves the key as it is (for the terminal's key sequences).
std::optional<int> VirtualKeyCodeAt(SDL_Scancode scancode, bool numLockOn);

// The code of the key that sends this character to a terminal.
std::optional<int> VirtualKeyCodeOfCharacter(char character);

}  // namespace velo
