// The window link on X11 (and XWayland): the X connection's socket and a wake
// pipe polled together, and the X server's own key map.
#include "desktop/wake_pipe.h"
#include "desktop/window_link.h"
#include "desktop/x11_link.h"

namespace velo {

struct WindowLink::State {
  explicit State(SDL_Window* window) : x11(window) {}
  X11Link x11;
  WakePipe wake;
};

WindowLink::WindowLink(SDL_Window* window) : state_(std::make_unique<State>(window)) {}
WindowLink::~WindowLink() = default;

bool WindowLink::Active() const {
  return state_->x11.Active();
}

bool WindowLink::WaitForInput(std::chrono::microseconds longest, bool endsOnWake) {
  const bool input = state_->x11.WaitForInput(longest, endsOnWake ? state_->wake.Fd() : -1);
  if (endsOnWake) state_->wake.Drain();
  return input;
}

void WindowLink::Wake() noexcept {
  state_->wake.Wake();
}

std::optional<KeysDownReading> WindowLink::ReadKeysDown() {
  return state_->x11.ReadKeysDown();
}

}  // namespace velo
