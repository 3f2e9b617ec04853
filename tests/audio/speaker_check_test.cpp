/*
 * Runs the speaker check against a simulated desktop and a temporary folder. A usable stored value
 * is returned in silence; otherwise the check plays "lor" and "yorn", takes a key as the answer
 * and stores the orientation agreed on. The tests follow it through the pans set on the sounds and
 * the file left behind.
 */
#include "audio/speaker_check.h"

#include <gtest/gtest.h>

#include "support/sim_rig.h"

namespace velo {
namespace {

using testing::SimRig;

struct SpeakerRig : SimRig {
  SpeakerRig() {
    AddSound("lor", 0.5);
    AddSound("yorn", 0.5);
  }
  // The result is turned into the number that the file stores, 1 or 2.
  int Check() {
    return static_cast<int>(CheckSpeakers(p, {[this] { Pause(p, 6); }, [this] { Pause(p, 4); }}));
  }
};

TEST(SpeakerCheck, AStoredOneOrTwoIsTakenWithoutAsking) {
  for (const char* stored : {"2\r\n", " 1 \r\n"}) {
    SpeakerRig rig;
    rig.folder.Write("SPEAKCFG.TXT", stored);
    EXPECT_EQ(rig.Check(), stored[0] == '2' ? 2 : 1);
    EXPECT_TRUE(rig.heard.Sounds().empty());
    EXPECT_EQ(rig.folder.Read("SPEAKCFG.TXT"), stored);
  }
}

TEST(SpeakerCheck, AnyOtherStoredValueAsksFromOrientationOne) {
  // The element type is spelled out because nullptr and string literals do not deduce to one type.
  // The null stands for no file at all.
  for (const char* stored : std::vector<const char*>{"3\r\n", "text\r\n", "", nullptr}) {
    SpeakerRig rig;
    if (stored) rig.folder.Write("speakcfg.txt", stored);
    rig.desktop.PressOnSound("yorn", "89", 0.1);
    EXPECT_EQ(rig.Check(), 1);
    EXPECT_EQ(rig.heard.Values("SetPan", "lor"), std::vector<std::int64_t>{-9999});
    EXPECT_EQ(rig.folder.Read("speakcfg.txt"), "1\r\n");
  }
}

TEST(SpeakerCheck, NoSwitchesSidesOtherKeysAskAgainEarlyKeysAreDropped) {
  SpeakerRig rig;
  rig.desktop.PressOnSound("lor", "89", 0.1);  // cuts "lor" but is not the answer
  rig.desktop.PressOnSound("yorn", "78");      // N: try orientation 2
  rig.desktop.PressOnSound("yorn", "65");      // A: same orientation again
  rig.desktop.PressOnSound("yorn", "78");      // N: back to orientation 1
  rig.desktop.PressOnSound("yorn", "89");
  EXPECT_EQ(rig.Check(), 1);
  // One pan per asking: orientation 1, then 2 after N, 2 again after A, and 1 after the second N.
  EXPECT_EQ(rig.heard.Values("SetPan", "lor"),
            (std::vector<std::int64_t>{-9999, 9999, 9999, -9999}));
  EXPECT_EQ(rig.heard.Values("SetPan", "yorn"),
            (std::vector<std::int64_t>{-9999, 9999, 9999, -9999}));
  EXPECT_EQ(rig.folder.Read("speakcfg.txt"), "1\r\n");

  SpeakerRig swapped;
  // "yorn" lasts 0.5 s, so this key comes 0.1 s after its end and must still count.
  swapped.desktop.PressOnSound("yorn", "78", 0.6);  // after the question has ended
  swapped.desktop.PressOnSound("yorn", "89");
  EXPECT_EQ(swapped.Check(), 2);
  EXPECT_EQ(swapped.folder.Read("speakcfg.txt"), "2\r\n");
}

}  // namespace
}  // namespace velo
