#include "desktop/game_controller.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "desktop/keys.h"

namespace velo {
namespace {

using Codes = std::vector<int>;

TEST(GameController, EachInputGivesTheCodeTheGameReadsForIt) {
  const struct {
    PadInput input;
    int code;
  } kCases[] = {
      {PadInput::kDpadLeft, vk::kLeft},
      {PadInput::kDpadRight, vk::kRight},
      {PadInput::kRightTrigger, vk::kUp},
      {PadInput::kLeftTrigger, vk::kDown},
      {PadInput::kX, vk::kSpace},
      {PadInput::kY, vk::Letter('S')},
      {PadInput::kLeftShoulder, vk::Letter('C')},
      {PadInput::kRightShoulder, vk::Letter('L')},
      {PadInput::kStart, vk::kEscape},
      {PadInput::kA, vk::kPadA},
      {PadInput::kB, vk::kPadB},
      {PadInput::kDpadUp, vk::kPadUp},
      {PadInput::kDpadDown, vk::kPadDown},
  };
  for (const auto& c : kCases) {
    ControllerKeys keys;
    keys.Down(1, c.input, 0.0);
    EXPECT_EQ(keys.Take(0.0), Codes{c.code}) << static_cast<int>(c.input);
  }
}

// Page Up and Down change the volume before the game sees them; no button
// may give them, and every input is in the table once.
TEST(GameController, NoInputGivesTheVolumeKeysAndNoneIsListedTwice) {
  std::set<PadInput> seen;
  for (const PadKey& key : GameController()) {
    EXPECT_NE(key.code, vk::kPageUp);
    EXPECT_NE(key.code, vk::kPageDown);
    EXPECT_TRUE(seen.insert(key.input).second) << key.what;
  }
}

TEST(GameController, TheStickSteersPastHalfItsTravelAndLetsGoBelowAThird) {
  ControllerKeys keys;
  keys.Axis(1, PadAxis::kLeftStickX, -16000, 0.0);
  EXPECT_EQ(keys.Take(0.0), Codes{});
  keys.Axis(1, PadAxis::kLeftStickX, -20000, 0.0);
  EXPECT_EQ(keys.Take(0.0), Codes{vk::kLeft});
  // Wavering about the threshold is no new press.
  keys.Axis(1, PadAxis::kLeftStickX, -12000, 0.01);
  keys.Axis(1, PadAxis::kLeftStickX, -20000, 0.02);
  EXPECT_EQ(keys.Take(0.02), Codes{});
  keys.Axis(1, PadAxis::kLeftStickX, -5000, 0.03);
  keys.Axis(1, PadAxis::kLeftStickX, 32767, 0.03);
  EXPECT_EQ(keys.Take(0.03), Codes{vk::kRight});
  EXPECT_TRUE(keys.NextRepeat().has_value());
  keys.Axis(1, PadAxis::kLeftStickX, 0, 0.04);
  EXPECT_FALSE(keys.NextRepeat().has_value());
}

TEST(GameController, TheTriggersShiftOncePerPull) {
  ControllerKeys keys;
  keys.Axis(1, PadAxis::kRightTrigger, 32767, 0.0);
  EXPECT_EQ(keys.Take(0.0), Codes{vk::kUp});
  EXPECT_EQ(keys.Take(5.0), Codes{});
  keys.Axis(1, PadAxis::kRightTrigger, 0, 5.0);
  keys.Axis(1, PadAxis::kLeftTrigger, 20000, 5.0);
  EXPECT_EQ(keys.Take(5.0), Codes{vk::kDown});
}

// Held steering repeats from the next race tick (100 ms) on, at least once
// a tick; a held brake only after a key's delay, so a press brakes once.
TEST(GameController, HeldInputsRepeatAsHeldKeysDo) {
  ControllerKeys keys;
  keys.Down(1, PadInput::kDpadLeft, 1.0);
  keys.Down(1, PadInput::kX, 1.0);
  EXPECT_EQ(keys.Take(1.0), (Codes{vk::kLeft, vk::kSpace}));
  EXPECT_EQ(keys.Take(1.08), Codes{});
  EXPECT_EQ(keys.Take(1.091), Codes{vk::kLeft});
  EXPECT_EQ(keys.Take(1.12), Codes{});
  EXPECT_EQ(keys.Take(1.131), Codes{vk::kLeft});
  EXPECT_EQ(keys.Take(1.30), (Codes{vk::kLeft, vk::kSpace}));
  // A late look gives one repeat, not the missed ones, and the next comes an
  // interval after it.
  EXPECT_EQ(keys.Take(2.0), (Codes{vk::kLeft, vk::kSpace}));
  EXPECT_EQ(keys.Take(2.03), Codes{});
  EXPECT_EQ(*keys.NextRepeat(), 2.0 + ControllerKeys::kRepeatInterval);
  keys.Up(1, PadInput::kDpadLeft);
  keys.Up(1, PadInput::kX);
  EXPECT_EQ(keys.Take(3.0), Codes{});
  // Buttons that choose or report do not repeat.
  keys.Down(1, PadInput::kA, 3.0);
  EXPECT_EQ(keys.Take(3.0), Codes{vk::kPadA});
  EXPECT_EQ(keys.Take(9.0), Codes{});
}

TEST(GameController, AnInputHeldAsItsControllerComesCountsOnlyOnceReleased) {
  ControllerKeys keys;
  keys.Opened(1, {PadInput::kA, PadInput::kStickRight});
  keys.Down(1, PadInput::kA, 0.0);
  keys.Axis(1, PadAxis::kLeftStickX, 30000, 0.0);
  EXPECT_EQ(keys.Take(1.0), Codes{});
  EXPECT_FALSE(keys.NextRepeat().has_value());
  keys.Up(1, PadInput::kA);
  keys.Axis(1, PadAxis::kLeftStickX, 0, 1.0);
  keys.Down(1, PadInput::kA, 1.0);
  keys.Axis(1, PadAxis::kLeftStickX, 30000, 1.0);
  EXPECT_EQ(keys.Take(1.0), (Codes{vk::kPadA, vk::kRight}));
}

TEST(GameController, SeveralControllersActAsOneAndOneUnpluggedLetsGoOfItsInputs) {
  ControllerKeys keys;
  keys.Down(1, PadInput::kDpadRight, 0.0);
  keys.Down(2, PadInput::kB, 0.0);
  EXPECT_EQ(keys.Take(0.0), (Codes{vk::kRight, vk::kPadB}));
  keys.Removed(1);
  EXPECT_FALSE(keys.NextRepeat().has_value());
  EXPECT_EQ(keys.Take(1.0), Codes{});
  // Plugged in again under the same number, it starts afresh.
  keys.Opened(1, {});
  keys.Down(1, PadInput::kDpadRight, 1.0);
  EXPECT_EQ(keys.Take(1.0), Codes{vk::kRight});
}

}  // namespace
}  // namespace velo
