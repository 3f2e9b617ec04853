/*
 * Keeps two sets of scancodes, keys seen going down here and keys found already down, and holds
 * back the second kind until KeyUp or StillDown clears them.
 */
#include "desktop/held_key_filter.h"

namespace velo {

void HeldKeyFilter::HeldElsewhere(const std::vector<SDL_Scancode>& keysDown) {
  for (const SDL_Scancode scancode : keysDown) {
    // A key this program saw go down is still its own key.
    if (Tracked(scancode) && !pressedHere_[scancode]) heldElsewhere_.set(scancode);
  }
}

bool HeldKeyFilter::KeyDown(SDL_Scancode scancode, bool repeat) {
  if (!Tracked(scancode)) return true;
  if (heldElsewhere_[scancode]) return false;
  // A repeat whose first press was not seen here is dropped as well.
  if (repeat) return pressedHere_[scancode];
  pressedHere_.set(scancode);
  return true;
}

void HeldKeyFilter::KeyUp(SDL_Scancode scancode) {
  if (!Tracked(scancode)) return;
  pressedHere_.reset(scancode);
  heldElsewhere_.reset(scancode);
}

void HeldKeyFilter::StillDown(const std::vector<SDL_Scancode>& keysDown) {
  std::bitset<SDL_NUM_SCANCODES> down;
  for (const SDL_Scancode scancode : keysDown) {
    if (Tracked(scancode)) down.set(scancode);
  }
  // Can only clear marks, never add one.
  heldElsewhere_ &= down;
}

}  // namespace velo
