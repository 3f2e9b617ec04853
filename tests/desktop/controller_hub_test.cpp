/*
 * Drives the controller hub with virtual pads and checks the key codes that come out. Each step
 * changes a pad, pumps the hub at a time chosen by the test and compares the codes from that pump
 * alone. Passing the time in lets the tests decide when a held direction is due to repeat. Pads
 * are plugged in before and after the hub exists, since both orders must work.
 */
#include "desktop/controller_hub.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "desktop/keys.h"
#include "support/virtual_pad.h"

namespace velo {
namespace {

using testing::PumpControllers;
using testing::VirtualPad;
using Codes = std::vector<int>;

// The pad exists before the hub here. The first pump gives no code but takes the pad in, so the
// press that follows is not lost.
TEST(ControllerHub, APadPresentAtTheStartIsUsedFromTheFirstLook) {
  VirtualPad pad;
  ControllerHub hub;
  EXPECT_EQ(PumpControllers(hub, 0.0), Codes{});
  EXPECT_EQ(hub.Count(), 1);
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(PumpControllers(hub, 0.0), Codes{vk::kPadA});
}

TEST(ControllerHub, ButtonsTheStickAndTheTriggersGiveTheirCodes) {
  ControllerHub hub;
  VirtualPad pad;
  PumpControllers(hub, 0.0);
  ASSERT_EQ(hub.Count(), 1);
  // A code of -1 marks buttons that must produce nothing.
  const struct {
    SDL_GameControllerButton button;
    int code;
  } kButtons[] = {
      {SDL_CONTROLLER_BUTTON_A, vk::kPadA},
      {SDL_CONTROLLER_BUTTON_B, vk::kPadB},
      {SDL_CONTROLLER_BUTTON_X, vk::kSpace},
      {SDL_CONTROLLER_BUTTON_Y, vk::Letter('S')},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, vk::Letter('C')},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, vk::Letter('L')},
      {SDL_CONTROLLER_BUTTON_START, vk::kEscape},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, vk::kPadUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, vk::kPadDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, vk::kLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, vk::kRight},
      {SDL_CONTROLLER_BUTTON_BACK, -1},  // gives nothing
      {SDL_CONTROLLER_BUTTON_GUIDE, -1},
  };
  for (const auto& b : kButtons) {
    pad.Button(b.button, true);
    EXPECT_EQ(PumpControllers(hub, 0.0), b.code < 0 ? Codes{} : Codes{b.code})
        << SDL_GameControllerGetStringForButton(b.button);
    // The release is pumped as well, so that it cannot mix with the next button's codes.
    pad.Button(b.button, false);
    PumpControllers(hub, 0.0);
  }
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  EXPECT_EQ(PumpControllers(hub, 0.0), Codes{vk::kLeft});
  // The stick goes from full left to full right without passing through the centre, and only the
  // new side may be reported.
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
  EXPECT_EQ(PumpControllers(hub, 0.0), Codes{vk::kRight});
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);  // up and down on the stick mean nothing
  EXPECT_EQ(PumpControllers(hub, 0.0), Codes{});
  pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.9);
  EXPECT_EQ(PumpControllers(hub, 0.0), Codes{vk::kUp});
  // The right trigger is let go in the same pump that presses the left, so only the new press may
  // give a code.
  pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0);
  pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.9);
  EXPECT_EQ(PumpControllers(hub, 0.0), Codes{vk::kDown});
}

TEST(ControllerHub, PadsComeAndGoAtAnyMomentAndActAsOne) {
  ControllerHub hub;
  auto first = std::make_unique<VirtualPad>();
  PumpControllers(hub, 0.0);
  first->Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  EXPECT_EQ(PumpControllers(hub, 0.0), Codes{vk::kLeft});
  EXPECT_EQ(PumpControllers(hub, 0.1), Codes{vk::kLeft});  // held: it repeats

  VirtualPad second;
  PumpControllers(hub, 0.1);
  EXPECT_EQ(hub.Count(), 2);
  second.Button(SDL_CONTROLLER_BUTTON_B, true);
  // The stick is still held left, but only 0.01 s has passed since the last pump, so no repeat is
  // due and B comes alone.
  EXPECT_EQ(PumpControllers(hub, 0.11), Codes{vk::kPadB});

  // Pulled out with the stick held: the steering stops with it.
  first->Unplug();
  // By 0.5 a repeat would have been long due, so the empty result shows that the unplugged pad's
  // stick was let go.
  EXPECT_EQ(PumpControllers(hub, 0.5), Codes{});
  EXPECT_EQ(hub.Count(), 1);
  // Nothing is held any more, so there is no repeat left to wait for.
  EXPECT_FALSE(hub.NextRepeat().has_value());
  second.Button(SDL_CONTROLLER_BUTTON_B, false);
  second.Button(SDL_CONTROLLER_BUTTON_X, true);
  EXPECT_EQ(PumpControllers(hub, 0.6), Codes{vk::kSpace});
  first.reset();
}

TEST(ControllerHub, AButtonHeldAsThePadComesAnswersNothingUntilReleased) {
  VirtualPad pad;
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  ControllerHub hub;
  EXPECT_EQ(PumpControllers(hub, 0.0), Codes{});
  // A second later the held button still gives nothing. It counts only after a release and a new
  // press.
  EXPECT_EQ(PumpControllers(hub, 1.0), Codes{});
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  PumpControllers(hub, 1.0);
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(PumpControllers(hub, 1.1), Codes{vk::kPadA});
}

TEST(ControllerHub, RumbleReachesTheMotorsOfEveryPad) {
  ControllerHub hub;
  VirtualPad first;
  VirtualPad second;
  // This pump lets the hub take both pads in before any rumble is sent.
  PumpControllers(hub, 0.0);
  hub.Rumble(0.5, 0.25, 1000);
  hub.Rumble(0.0, 0.0, 0);
  for (const VirtualPad* pad : {&first, &second}) {
    // The strengths are scaled to SDL's 16-bit motor range: 0.5 gives 32768 and 0.25 gives 16384.
    // The call with zeros must reach both pads too, as it is what stops the motors.
    EXPECT_EQ(pad->Rumbles(), (std::vector<VirtualPad::Motors>{{32768, 16384}, {0, 0}}));
  }
}

}  // namespace
}  // namespace velo
