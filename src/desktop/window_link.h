#pragma once

#include <SDL_scancode.h>
#include <SDL_video.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace velo {

// Which keys the window system has down right now. SDL itself reports only
// the keys it has seen go down in its own windows, and that is not enough to
// tell a key held over from the program before.
struct KeysDownReading {
  std::vector<SDL_Scancode> keysDown;
  // No input from the window system is waiting to be read: every key event
  // that came before this reading has already reached the program, so a key
  // up in the reading cannot still have a key-down of its own in the queue.
  bool settled = false;
};

// The window system under an SDL window, for what SDL does not offer: a wait
// for input that another thread can end at once and that costs nothing while
// nothing comes (SDL's own wait cannot be woken that way, and looking a
// thousand times a second costs several percent of a core), and the true
// state of the keys. One implementation per window system.
class WindowLink {
 public:
  explicit WindowLink(SDL_Window* window);
  ~WindowLink();
  WindowLink(const WindowLink&) = delete;
  WindowLink& operator=(const WindowLink&) = delete;

  // Whether WaitForInput can sleep; when it cannot, a wait that Wake() must
  // end has to look again every millisecond.
  bool Active() const;
  // Waits at most `longest` for input from the window system or, with
  // `endsOnWake`, for Wake(), whose wakes it then takes back. True when input
  // from the window system is there (already queued, or arrived).
  bool WaitForInput(std::chrono::microseconds longest, bool endsOnWake);
  // Safe from any thread; never blocks. Wakes that come while nobody waits
  // with `endsOnWake` end the next such wait at once.
  void Wake() noexcept;
  // Nothing when the window system cannot be asked.
  std::optional<KeysDownReading> ReadKeysDown();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace velo
