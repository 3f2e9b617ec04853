#pragma once

#include <SDL_scancode.h>
#include <SDL_video.h>

#include <chrono>
#include <optional>

#include "desktop/window_link.h"

namespace velo {

// The X11 connection under an SDL window, for the two things SDL does not
// offer: the true state of the keys, and a wait for input that costs nothing
// while none comes (SDL's own wait makes a dozen system calls each time it
// looks, which at a thousand looks a second is several percent of a core).
// Inactive when the window is not on X11; under Wayland the program runs on
// XWayland unless SDL is told otherwise.
class X11Link {
 public:
  explicit X11Link(SDL_Window* window);

  bool Active() const { return display_ != nullptr; }
  // Waits at most `longest` (to the microsecond) for input from the X
  // server, or until `alsoFd` (when not negative) becomes readable. True
  // when input from the server is there (already queued, or arrived).
  bool WaitForInput(std::chrono::microseconds longest, int alsoFd);
  std::optional<KeysDownReading> ReadKeysDown();

 private:
  void* display_ = nullptr;  // Display*, kept opaque so X11's macros stay in one file
};

// The key of an X11 keycode in the evdev numbering that X servers on Linux
// use (the kernel's key number plus 8). Only the keys that can give the game
// a key code are known; the others are of no interest here.
std::optional<SDL_Scancode> ScancodeOfEvdevKeycode(unsigned keycode);

}  // namespace velo
