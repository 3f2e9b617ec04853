#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <vector>

#include "desktop/game_controller.h"

namespace velo {

// The game controllers plugged in, through SDL's game-controller support:
// opens each one that comes (those present at the start come as events
// too), closes each one that goes, turns their events into key codes with
// the controller table, and sends rumble to all of them. Any number may be
// plugged in or out at any moment; they act as one.
class ControllerHub {
 public:
  // Starts SDL's controller support; without it the hub has no controllers
  // and the game plays on with the keyboard.
  ControllerHub();
  ~ControllerHub();
  ControllerHub(const ControllerHub&) = delete;
  ControllerHub& operator=(const ControllerHub&) = delete;

  // Takes a controller event (false for any other event). `now` in seconds
  // on a steady clock, the one Take is called with.
  bool Handle(const SDL_Event& event, double now);
  // The key codes due by `now`: presses, then the repeats of held inputs.
  std::vector<int> Take(double now) { return keys_.Take(now); }
  std::optional<double> NextRepeat() const { return keys_.NextRepeat(); }
  // How many controllers are open.
  int Count() const { return static_cast<int>(open_.size()); }

  // Both motors, each from 0 (still) to 1 (full), for `milliseconds`. A
  // controller without motors is passed over silently.
  void Rumble(double low, double high, int milliseconds);

 private:
  void Open(int deviceIndex);
  void Close(SDL_JoystickID id);

  bool started_ = false;
  std::vector<SDL_GameController*> open_;
  ControllerKeys keys_;
};

}  // namespace velo
