/*
 * Attaches an SDL virtual joystick with the standard controller layout and lets a test work it.
 * Button, Axis and Trigger set state on the open joystick, which reaches the hub once
 * PumpControllers pumps SDL. Rumble runs the other way: SDL calls OnRumble, which appends to the
 * list the test reads.
 */
#include "support/virtual_pad.h"

#include <SDL.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace velo::testing {

VirtualPad::VirtualPad() {
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!started_) throw std::runtime_error(std::string("no SDL controllers: ") + SDL_GetError());
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  // Every button up to the D-pad's, and every axis, each at the index of its
  // name in the standard layout.
  desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
  // DPAD_RIGHT is 14, so there are 15 buttons and the mask is 0x7FFF, one bit each.
  desc.button_mask = (1u << desc.nbuttons) - 1;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.axis_mask = (1u << desc.naxes) - 1;
  desc.name = "Velo 7 test pad";
  // OnRumble gets this pointer back, so the pad must keep its address while attached.
  desc.userdata = this;
  desc.Rumble = &VirtualPad::OnRumble;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) throw std::runtime_error(std::string("no virtual pad: ") + SDL_GetError());
  // Device indexes shift as devices come and go; Unplug finds the pad by this id instead.
  id_ = SDL_JoystickGetDeviceInstanceID(index);
  joystick_ = SDL_JoystickOpen(index);
  if (!joystick_)
    throw std::runtime_error(std::string("virtual pad not opened: ") + SDL_GetError());
}

VirtualPad::~VirtualPad() {
  Unplug();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void VirtualPad::Unplug() {
  // The destructor calls this again after an early unplug.
  if (!joystick_) return;
  SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id_) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  }
}

void VirtualPad::Button(SDL_GameControllerButton button, bool down) {
  SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
}

void VirtualPad::Axis(SDL_GameControllerAxis axis, std::int16_t value) {
  SDL_JoystickSetVirtualAxis(joystick_, axis, value);
}

void VirtualPad::Trigger(SDL_GameControllerAxis trigger, double pulled) {
  // A joystick's trigger spans the whole axis; the controller reads it as
  // 0 to 32767.
  const long value = std::lround(SDL_JOYSTICK_AXIS_MIN + pulled * 65535.0);
  // 0 gives -32768 and 1 gives 32767; a pull beyond those ends would not fit.
  SDL_JoystickSetVirtualAxis(joystick_, trigger, static_cast<Sint16>(value));
}

int SDLCALL VirtualPad::OnRumble(void* self, Uint16 low, Uint16 high) {
  static_cast<VirtualPad*>(self)->rumbles_.push_back({low, high});
  return 0;
}

std::vector<int> PumpControllers(ControllerHub& hub, double now) {
  SDL_PumpEvents();
  SDL_Event event;
  // Peeping does not pump, hence the call above; the queue is emptied before Take.
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    hub.Handle(event, now);
  }
  return hub.Take(now);
}

}  // namespace velo::testing
