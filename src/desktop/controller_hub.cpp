/*
 * Feeds SDL's controller events into one shared key table and keeps the list of open controllers.
 * Handle sorts each event: device events open or close a controller, while button and axis events
 * are translated and passed to keys_ with the time. The handles in open_ and the input state in
 * keys_ are tied together by SDL's joystick instance id, so Open and Close have to change both.
 * Rumble bypasses the key table and goes straight to the open handles.
 */
#include "desktop/controller_hub.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace velo {
namespace {

// Buttons not listed here, such as the stick clicks, give nothing; Handle then still reports the
// event as taken but leaves the key table alone.
std::optional<PadInput> InputOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return PadInput::kA;
    case SDL_CONTROLLER_BUTTON_B:
      return PadInput::kB;
    case SDL_CONTROLLER_BUTTON_X:
      return PadInput::kX;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadInput::kY;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return PadInput::kLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return PadInput::kRightShoulder;
    case SDL_CONTROLLER_BUTTON_START:
      return PadInput::kStart;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadInput::kDpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadInput::kDpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadInput::kDpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadInput::kDpadRight;
    default:
      return std::nullopt;
  }
}

// Unlike InputOf, this has no empty result: an unlisted axis, such as the right stick's, becomes
// kOther and still reaches the key table.
PadAxis AxisOf(Uint8 axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return PadAxis::kLeftStickX;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return PadAxis::kLeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return PadAxis::kRightTrigger;
    default:
      return PadAxis::kOther;
  }
}

SDL_JoystickID IdOf(SDL_GameController* controller) {
  return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
}

// Clamping comes before scaling because a product beyond 65535 would not fit in Uint16. A level of
// 0.5 gives 32767.5, rounded to 32768; 1.5 is cut to 1 and gives 65535.
Uint16 MotorLevel(double level) {
  return static_cast<Uint16>(std::lround(std::clamp(level, 0.0, 1.0) * 65535.0));
}

// What the controller has held as it comes: those inputs give nothing until
// released.
std::vector<PadInput> HeldNow(SDL_GameController* controller) {
  std::vector<PadInput> held;
  for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
    const auto input = InputOf(static_cast<Uint8>(button));
    if (input &&
        SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(button))) {
      held.push_back(*input);
    }
  }
  // Left reads as negative and right as positive, so one threshold is tested with both signs. A
  // value exactly on the threshold already counts as held.
  const int x = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
  if (x <= -ControllerKeys::kPressedBeyond) held.push_back(PadInput::kStickLeft);
  if (x >= ControllerKeys::kPressedBeyond) held.push_back(PadInput::kStickRight);
  // A trigger rests at 0 and only rises, so a single comparison is enough.
  if (SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT) >=
      ControllerKeys::kPressedBeyond) {
    held.push_back(PadInput::kLeftTrigger);
  }
  if (SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) >=
      ControllerKeys::kPressedBeyond) {
    held.push_back(PadInput::kRightTrigger);
  }
  return held;
}

}  // namespace

ControllerHub::ControllerHub() {
  // The result is kept so that the destructor gives back the subsystem only if it was really
  // started.
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

ControllerHub::~ControllerHub() {
  // Closing stops a rumble still running.
  for (SDL_GameController* controller : open_) SDL_GameControllerClose(controller);
  // This comes after the closing loop, as the handles need the subsystem still running.
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void ControllerHub::Open(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) return;
  // A device index shifts as controllers come and go; the instance id stays with the controller
  // while it is connected, and the later events carry it.
  const SDL_JoystickID id = IdOf(controller);
  // SDL may announce a controller present at the start twice; it is opened
  // once (the second open only counted a reference).
  if (std::any_of(open_.begin(), open_.end(),
                  [id](SDL_GameController* c) { return IdOf(c) == id; })) {
    SDL_GameControllerClose(controller);
    return;
  }
  open_.push_back(controller);
  // A device read only when SDL next looks at it would report its held
  // buttons then as fresh presses: it is read once now, and what it holds
  // counts as held from before.
  SDL_GameControllerUpdate();
  keys_.Opened(id, HeldNow(controller));
}

void ControllerHub::Close(SDL_JoystickID id) {
  const auto at = std::find_if(open_.begin(), open_.end(),
                               [id](SDL_GameController* c) { return IdOf(c) == id; });
  // A removal for a controller that never opened finds no entry and leaves the key table
  // untouched.
  if (at == open_.end()) return;
  SDL_GameControllerClose(*at);
  open_.erase(at);
  keys_.Removed(id);
}

bool ControllerHub::Handle(const SDL_Event& event, double now) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index; in the removal, button and axis events it is the instance
      // id.
      Open(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Close(event.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
      if (const auto input = InputOf(event.cbutton.button)) {
        keys_.Down(event.cbutton.which, *input, now);
      }
      return true;
    case SDL_CONTROLLERBUTTONUP:
      if (const auto input = InputOf(event.cbutton.button)) keys_.Up(event.cbutton.which, *input);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      keys_.Axis(event.caxis.which, AxisOf(event.caxis.axis), event.caxis.value, now);
      return true;
    default:
      return false;
  }
}

// A negative duration is raised to 0 before the cast, since -1 as Uint32 would ask for 4294967295
// milliseconds.
void ControllerHub::Rumble(double low, double high, int milliseconds) {
  for (SDL_GameController* controller : open_) {
    // A controller without motors says so; it plays on without them.
    SDL_GameControllerRumble(controller, MotorLevel(low), MotorLevel(high),
                             static_cast<Uint32>(std::max(milliseconds, 0)));
  }
}

}  // namespace velo
