#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>
#include <SDL_joystick.h>

#include <cstdint>
#include <vector>

#include "desktop/controller_hub.h"

namespace velo::testing {

// A controller of the standard layout that exists only inside the test:
// SDL's virtual joystick, with every button, both sticks, both triggers and
// rumble motors that record what they are sent. Plugged in while it lives.
class VirtualPad {
 public:
  struct Motors {
    std::uint16_t low;
    std::uint16_t high;
    bool operator==(const Motors&) const = default;
  };

  VirtualPad();
  ~VirtualPad();
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool Plugged() const { return joystick_ != nullptr; }
  // Takes effect at the next pump of SDL's events.
  void Button(SDL_GameControllerButton button, bool down);
  void Axis(SDL_GameControllerAxis axis, std::int16_t value);
  // A trigger from 0 (at rest) to 1 (pulled all the way).
  void Trigger(SDL_GameControllerAxis trigger, double pulled);
  void Unplug();

  // What the motors were sent, in order.
  const std::vector<Motors>& Rumbles() const { return rumbles_; }

 private:
  static int SDLCALL OnRumble(void* self, Uint16 low, Uint16 high);

  bool started_ = false;
  SDL_JoystickID id_ = -1;
  SDL_Joystick* joystick_ = nullptr;
  std::vector<Motors> rumbles_;
};

// Lets SDL read its devices and hands the hub every controller event, then
// returns the key codes due by `now`.
std::vector<int> PumpControllers(ControllerHub& hub, double now);

}  // namespace velo::testing
