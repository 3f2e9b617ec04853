#include "race/key_handler.h"

#include <charconv>

namespace velo {

void RaceKeyDown(RaceForm& form, const std::string& key) {
  form.playback.lastKey = key;
  RaceKeys& keys = form.keys;
  int& gear = form.state.gear;
  const int gearBefore = gear;
  if (key == kKeySpace) {
    keys.brakePressed = true;
  } else if (key == kKeyLeft) {
    keys.steerLeftPressed = true;
  } else if (key == kKeyUp) {
    gear = 2;
  } else if (key == kKeyRight) {
    keys.steerRightPressed = true;
  } else if (key == kKeyDown) {
    gear = 1;
  }
  // Only the driving step in gear 2 clears it, so an up-shift undone by the
  // down arrow before then stays pending (and counts towards a spin-out).
  if (gearBefore == 1 && gear == 2) keys.upshiftPending = true;
}

int KeyNumber(const std::string& key) {
  int code = 0;
  const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), code);
  if (error != std::errc() || end != key.data() + key.size()) return -1;
  return code - 48;
}

}  // namespace velo
