#pragma once

#include <SDL_scancode.h>

#include <bitset>
#include <vector>

namespace velo {

// Decides which key-downs belong to this program. A key that was already down
// when the program started (the player still holding the digit that chose
// this program in the one before) auto-repeats into the new window, and the
// window system reports its first repeat as a fresh press. Such a key is
// ignored until it has been seen released; keys pressed in this program are
// delivered with their auto-repeats.
class HeldKeyFilter {
 public:
  // Keys found down at a moment when this program did not see them go down
  // (the window appearing, or getting the keyboard focus back).
  void HeldElsewhere(const std::vector<SDL_Scancode>& keysDown);
  // Whether this key-down is to be delivered.
  bool KeyDown(SDL_Scancode scancode, bool repeat);
  void KeyUp(SDL_Scancode scancode);
  // A fresh reading of which keys are down: a key held elsewhere that is
  // now up has been released even if no key-up reached this program (the
  // window system drops the key-up of a key it never reported down).
  void StillDown(const std::vector<SDL_Scancode>& keysDown);
  // While true, the caller should read the keyboard state now and then.
  bool WaitingForRelease() const { return heldElsewhere_.any(); }

 private:
  static bool Tracked(SDL_Scancode scancode) {
    return scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES;
  }

  std::bitset<SDL_NUM_SCANCODES> pressedHere_;
  std::bitset<SDL_NUM_SCANCODES> heldElsewhere_;
};

}  // namespace velo
