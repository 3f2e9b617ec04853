#pragma once

#include <SDL_scancode.h>

#include <functional>
#include <vector>

namespace velo {

// The keys of the game's keyboard that are down, given which virtual keys
// the system has down. Letters, digits and punctuation are found through the
// keyboard layout in use, by their place.
std::vector<SDL_Scancode> KeysDownOfVirtualKeys(const std::function<bool(unsigned)>& isDown);

}  // namespace velo
