/*
 * Feeds a HeldKeyFilter key-downs, where true marks a repeat, and checks which ones get through. A
 * delivered press lets that key's repeats follow; a key given to HeldElsewhere is refused until
 * KeyUp, or until StillDown leaves it out. Each test builds its own filter, so no state carries
 * over.
 */
#include "desktop/held_key_filter.h"

#include <gtest/gtest.h>

namespace velo {
namespace {

constexpr SDL_Scancode kThree = SDL_SCANCODE_3;
constexpr SDL_Scancode kLeft = SDL_SCANCODE_LEFT;

TEST(HeldKeyFilter, DeliversPressesAndTheirRepeats) {
  HeldKeyFilter filter;
  EXPECT_TRUE(filter.KeyDown(kLeft, false));
  EXPECT_TRUE(filter.KeyDown(kLeft, true));
  EXPECT_TRUE(filter.KeyDown(kLeft, true));
  filter.KeyUp(kLeft);
  EXPECT_TRUE(filter.KeyDown(kLeft, false));
  EXPECT_FALSE(filter.WaitingForRelease());
}

TEST(HeldKeyFilter, IgnoresRepeatsOfAKeyWhosePressItDidNotSee) {
  HeldKeyFilter filter;
  EXPECT_FALSE(filter.KeyDown(kThree, true));
  // A refused repeat must not count as a press seen, or this second one would pass.
  EXPECT_FALSE(filter.KeyDown(kThree, true));
  filter.KeyUp(kThree);
  EXPECT_TRUE(filter.KeyDown(kThree, false));
}

// The window system reports the first auto-repeat of a key held over from
// the program before as a fresh press.
TEST(HeldKeyFilter, IgnoresAKeyHeldElsewhereUntilItsKeyUp) {
  HeldKeyFilter filter;
  filter.HeldElsewhere({kThree});
  EXPECT_TRUE(filter.WaitingForRelease());
  EXPECT_FALSE(filter.KeyDown(kThree, false));
  EXPECT_FALSE(filter.KeyDown(kThree, true));
  EXPECT_TRUE(filter.KeyDown(kLeft, false)) << "other keys are not held back";
  filter.KeyUp(kThree);
  EXPECT_FALSE(filter.WaitingForRelease());
  EXPECT_TRUE(filter.KeyDown(kThree, false));
}

TEST(HeldKeyFilter, ReleasesAKeyHeldElsewhereOnceAReadingShowsItUp) {
  HeldKeyFilter filter;
  filter.HeldElsewhere({kThree, kLeft});
  // The list is the whole reading: kThree, absent, is released, while kLeft stays held back.
  filter.StillDown({kLeft});
  EXPECT_TRUE(filter.KeyDown(kThree, false)) << "released without a key-up reaching us";
  EXPECT_FALSE(filter.KeyDown(kLeft, false));
  filter.StillDown({});
  EXPECT_FALSE(filter.WaitingForRelease());
}

TEST(HeldKeyFilter, AKeyPressedHereStaysOursWhenTheFocusComesBack) {
  HeldKeyFilter filter;
  EXPECT_TRUE(filter.KeyDown(kLeft, false));
  // The press was already delivered, so this must not cut off its repeats.
  filter.HeldElsewhere({kLeft});
  EXPECT_TRUE(filter.KeyDown(kLeft, true));
}

TEST(HeldKeyFilter, PassesKeysOutsideSdlsRange) {
  HeldKeyFilter filter;
  // Neither code may be recorded as held, or WaitingForRelease would stay true.
  filter.HeldElsewhere({SDL_NUM_SCANCODES, SDL_SCANCODE_UNKNOWN});
  EXPECT_FALSE(filter.WaitingForRelease());
  // Passes even as a repeat without a press, which kThree would not.
  EXPECT_TRUE(filter.KeyDown(SDL_NUM_SCANCODES, true));
}

}  // namespace
}  // namespace velo
