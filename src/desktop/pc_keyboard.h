#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <optional>

namespace velo {

// The Windows virtual-key code the game expects for a key that went down, or
// nothing for a key the game does not use. Digits and the keypad are read by
// physical position (AZERTY's top row still gives digits); letters by the
// layout's letter when it is a Latin one, else by position, so a Cyrillic
// layout still gives the letter printed on a US keyboard at that place.
std::optional<int> VirtualKeyCode(SDL_Scancode scancode, SDL_Keycode keycode, bool numLockOn);

}  // namespace velo
