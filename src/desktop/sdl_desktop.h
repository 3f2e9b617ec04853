#pragma once

#include <SDL_events.h>
#include <SDL_video.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "desktop/controller_hub.h"
#include "desktop/desktop.h"
#include "desktop/held_key_filter.h"
#include "desktop/live_desktop.h"
#include "desktop/title_painter.h"
#include "desktop/window_link.h"

namespace velo {

// The desktop on a real display: one maximised window that takes the
// keyboard and the game controllers, shows the title line and turns key and
// button presses into key codes.
class SdlDesktop : public LiveDesktop {
 public:
  // Nothing when SDL cannot open a window on a real display. `whyNot` then
  // holds SDL's reason, or stays empty when SDL found only its offscreen or
  // dummy driver (no display at all).
  static std::unique_ptr<SdlDesktop> Open(std::string programName, std::string commandLine,
                                          std::string& whyNot);
  ~SdlDesktop() override;
  SdlDesktop(const SdlDesktop&) = delete;
  SdlDesktop& operator=(const SdlDesktop&) = delete;

  void ShowTitle(const std::string& titleLine) override;
  void SetKeyHandler(KeyHandler handler) override { keyHandler_ = std::move(handler); }
  void Yield() override;
  void WaitForInput(double longestSeconds) override;
  void WaitForAudio(double longestSeconds) override;
  void Wake() override { link_.Wake(); }
  void Rumble(double low, double high, int milliseconds) override {
    controllers_.Rumble(low, high, milliseconds);
  }

 private:
  SdlDesktop(std::string programName, std::string commandLine, SDL_Window* window);

  std::chrono::microseconds WaitTime(double longestSeconds, std::chrono::microseconds finest);
  void RunQueue(std::chrono::microseconds longestWait, bool endsOnWake = false);
  void WaitForEvents(std::chrono::microseconds longestWait, bool endsOnWake);
  void Handle(const SDL_Event& event);
  void HandleWindowEvent(const SDL_WindowEvent& event);
  void HandleKeyDown(const SDL_KeyboardEvent& event);
  void NoteKeysHeldElsewhere();
  void LookForReleasedKeys();
  void DeliverControllerKeys();

  SDL_Window* window_;
  WindowLink link_;
  std::chrono::steady_clock::time_point lastPump_;
  TitlePainter painter_;
  std::string titleLine_;
  KeyHandler keyHandler_;
  HeldKeyFilter heldKeys_;
  ControllerHub controllers_;
  bool needsPaint_ = true;
  bool ending_ = false;
};

}  // namespace velo
