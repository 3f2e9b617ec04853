/*
 * Turns a controller's buttons, stick and triggers into virtual-key codes through one fixed table.
 * Button presses and axis crossings both end in Press, which records the input in held_ and queues
 * its code in pressed_; Release drops the record, and the input's repeats end with it. Take
 * empties the queue and adds the repeats that are due, while NextRepeat gives the time at which
 * Take will next have a repeat to give.
 */
#include "desktop/game_controller.h"

#include <algorithm>

#include "desktop/keys.h"

namespace velo {
namespace {

using namespace vk;

// clang-format off
constexpr PadKey kTable[] = {
    {PadInput::kDpadLeft,      kLeft,          PadRepeat::kSteering, "D-pad left"},
    {PadInput::kDpadRight,     kRight,         PadRepeat::kSteering, "D-pad right"},
    {PadInput::kStickLeft,     kLeft,          PadRepeat::kSteering, "left stick left"},
    {PadInput::kStickRight,    kRight,         PadRepeat::kSteering, "left stick right"},
    {PadInput::kRightTrigger,  kUp,            PadRepeat::kNone,     "right trigger"},
    {PadInput::kLeftTrigger,   kDown,          PadRepeat::kNone,     "left trigger"},
    {PadInput::kX,             kSpace,         PadRepeat::kLikeAKey, "X"},
    {PadInput::kY,             Letter('S'),    PadRepeat::kNone,     "Y"},
    {PadInput::kLeftShoulder,  Letter('C'),    PadRepeat::kNone,     "left shoulder"},
    {PadInput::kRightShoulder, Letter('L'),    PadRepeat::kNone,     "right shoulder"},
    {PadInput::kStart,         kEscape,        PadRepeat::kNone,     "Start"},
    {PadInput::kA,             kPadA,          PadRepeat::kNone,     "A"},
    {PadInput::kB,             kPadB,          PadRepeat::kNone,     "B"},
    {PadInput::kDpadUp,        kPadUp,         PadRepeat::kNone,     "D-pad up"},
    {PadInput::kDpadDown,      kPadDown,       PadRepeat::kNone,     "D-pad down"},
};
// clang-format on

const PadKey* KeyOf(PadInput input) {
  for (const PadKey& key : kTable) {
    if (key.input == input) return &key;
  }
  return nullptr;
}

}  // namespace

std::span<const PadKey> GameController() {
  return kTable;
}

// The pointer leads into held_, so it is good only until a record is next added or erased.
ControllerKeys::Held* ControllerKeys::Find(int controller, PadInput input) {
  const auto at = std::find_if(held_.begin(), held_.end(), [&](const Held& h) {
    return h.controller == controller && h.input == input;
  });
  return at == held_.end() ? nullptr : &*at;
}

void ControllerKeys::Opened(int controller, const std::vector<PadInput>& held) {
  // Drops what an earlier opening under the same number left behind; an old record would make
  // Press take a new press for one already held.
  Removed(controller);
  // An ignored record still counts as held for Find, so further downs of that input give nothing
  // until Release erases it.
  for (PadInput input : held) held_.push_back({controller, input, true, std::nullopt});
}

void ControllerKeys::Removed(int controller) {
  std::erase_if(held_, [controller](const Held& h) { return h.controller == controller; });
}

void ControllerKeys::Down(int controller, PadInput input, double now) {
  Press(controller, input, now);
}

void ControllerKeys::Up(int controller, PadInput input) {
  Release(controller, input);
}

void ControllerKeys::Press(int controller, PadInput input, double now) {
  // A second down without an up between (a device that reports again)
  // is no new press.
  if (Find(controller, input)) return;
  const PadKey* key = KeyOf(input);
  // Press is the one place that sets a repeat time, and it gets there only with a table row in
  // hand; Take relies on this.
  if (!key) return;
  // Stays empty for PadRepeat::kNone, so such an input gives one code however long it is held.
  std::optional<double> nextRepeat;
  if (key->repeat == PadRepeat::kSteering) nextRepeat = now + kSteeringDelay;
  if (key->repeat == PadRepeat::kLikeAKey) nextRepeat = now + kKeyDelay;
  held_.push_back({controller, input, false, nextRepeat});
  pressed_.push_back(key->code);
}

// A code already queued in pressed_ stays there, so a tap that begins and ends between two calls
// of Take still counts.
void ControllerKeys::Release(int controller, PadInput input) {
  std::erase_if(held_,
                [&](const Held& h) { return h.controller == controller && h.input == input; });
}

void ControllerKeys::Threshold(int controller, PadInput input, int travel, double now) {
  // Between the two limits nothing changes: a trigger at 12000 stays pressed when it came down
  // from 20000, and stays released when it came up from 0.
  if (travel >= kPressedBeyond) {
    Press(controller, input, now);
  } else if (travel < kReleasedBelow) {
    Release(controller, input);
  }
}

void ControllerKeys::Axis(int controller, PadAxis axis, int value, double now) {
  switch (axis) {
    case PadAxis::kLeftStickX:
      // The stick leans one way at a time; -32768 lies one further out than
      // 32767, which makes no difference past the threshold.
      Threshold(controller, PadInput::kStickLeft, -value, now);
      // At 20000 the left side gets -20000 and is released while the right side is pressed, so a
      // swing straight across needs no stop in the middle.
      Threshold(controller, PadInput::kStickRight, value, now);
      break;
    case PadAxis::kLeftTrigger:
      Threshold(controller, PadInput::kLeftTrigger, value, now);
      break;
    case PadAxis::kRightTrigger:
      Threshold(controller, PadInput::kRightTrigger, value, now);
      break;
    case PadAxis::kOther:
      break;
  }
}

std::vector<int> ControllerKeys::Take(double now) {
  std::vector<int> codes = std::move(pressed_);
  // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly.
  pressed_.clear();
  // Each due repeat once per call, however late the call: a late wake-up
  // gives one key, as a keyboard's late repeat does, not a burst.
  for (Held& held : held_) {
    if (held.ignored || !held.nextRepeat || *held.nextRepeat > now) continue;
    // KeyOf finds a row here, since a record with a repeat time came from Press.
    codes.push_back(KeyOf(held.input)->code);
    double following = *held.nextRepeat + kRepeatInterval;
    // A repeat due at 1.00 and taken at 1.01 is next due at 1.04, which keeps the rhythm; taken at
    // 1.50, 1.04 has passed, so the next is due at 1.54.
    if (following <= now) following = now + kRepeatInterval;
    held.nextRepeat = following;
  }
  return codes;
}

// Passes over the same records as Take. Codes waiting in pressed_ do not count, so this can be
// empty while Take still has presses to give.
std::optional<double> ControllerKeys::NextRepeat() const {
  std::optional<double> next;
  for (const Held& held : held_) {
    if (held.ignored || !held.nextRepeat) continue;
    if (!next || *held.nextRepeat < *next) next = held.nextRepeat;
  }
  return next;
}

}  // namespace velo
