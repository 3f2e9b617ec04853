#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace velo {

// The inputs of a game controller of the standard layout (the one SDL's
// controller database names) that give the game a key code. The stick and
// the triggers count as pressed past a threshold.
enum class PadInput {
  kA,
  kB,
  kX,
  kY,
  kLeftShoulder,
  kRightShoulder,
  kStart,
  kDpadUp,
  kDpadDown,
  kDpadLeft,
  kDpadRight,
  kStickLeft,
  kStickRight,
  kLeftTrigger,
  kRightTrigger,
};

// The analogue inputs the game reads.
enum class PadAxis { kLeftStickX, kLeftTrigger, kRightTrigger, kOther };

// How a held input repeats, as a held key does.
enum class PadRepeat {
  kNone,
  // From the next race tick on, so a held stick or D-pad steers hard as a
  // held arrow does once its repeat has begun.
  kSteering,
  // After a key's delay, so an ordinary press brakes once.
  kLikeAKey,
};

// One input of the controller and the virtual-key code it gives: the codes
// the race reads for driving and reports, and the controller's own codes
// for choosing (keys.h).
struct PadKey {
  PadInput input;
  int code;
  PadRepeat repeat;
  std::string_view what;  // the control's name, for the player's readme
};

// The one table of the controller, beside the PC keyboard's.
std::span<const PadKey> GameController();

// Turns the inputs of any number of controllers into key codes, with the
// repeats of held inputs; several controllers act as one. Times are seconds
// on any steady clock. Pure logic: the window's desktop feeds it SDL's
// events, the simulated one scripted inputs on its virtual clock.
class ControllerKeys {
 public:
  // Repeat timing: a steering input repeats one tick after its press, a
  // key-like one after a keyboard's usual delay; both then at a rate that
  // gives every race tick at least one repeat.
  static constexpr double kSteeringDelay = 0.09;
  static constexpr double kKeyDelay = 0.3;
  static constexpr double kRepeatInterval = 0.04;
  // The stick and the triggers count as pressed beyond half their travel and
  // as released below a third of it, so a hand resting near the threshold
  // does not chatter.
  static constexpr int kPressedBeyond = 16384;
  static constexpr int kReleasedBelow = 10923;

  // A controller came, with these inputs already held: they give nothing
  // until released (a button held across a program switch must not answer
  // the new program's first prompt).
  void Opened(int controller, const std::vector<PadInput>& held);
  void Removed(int controller);
  void Down(int controller, PadInput input, double now);
  void Up(int controller, PadInput input);
  // An axis at a value from -32768 to 32767 (triggers 0 to 32767).
  void Axis(int controller, PadAxis axis, int value, double now);

  // The codes of the presses since the last call and of the repeats due by
  // `now`, in order.
  std::vector<int> Take(double now);
  // When the next repeat falls due, while an input repeats.
  std::optional<double> NextRepeat() const;

 private:
  struct Held {
    int controller;
    PadInput input;
    bool ignored;  // held when its controller came
    std::optional<double> nextRepeat;
  };

  Held* Find(int controller, PadInput input);
  void Press(int controller, PadInput input, double now);
  void Release(int controller, PadInput input);
  // An axis past its threshold presses `input`, back below it releases it.
  void Threshold(int controller, PadInput input, int travel, double now);

  std::vector<Held> held_;
  std::vector<int> pressed_;
};

}  // namespace velo
