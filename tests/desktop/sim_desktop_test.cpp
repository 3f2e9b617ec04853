#include "desktop/sim_desktop.h"

#include <gtest/gtest.h>

namespace velo {
namespace {

TEST(SimDesktop, DeliversScriptedKeysInOrderAndEndsAtItsTimeLimit) {
  SimDesktop desktop("/tmp");
  std::vector<std::string> keys;
  desktop.SetKeyHandler([&](const std::string& key) { keys.push_back(key); });
  desktop.SetStartTime(86399.5);
  desktop.SetTimeLimit(2.0);
  desktop.PressAt(0.25, "49");
  desktop.PressOnSound("edl", "50", 0.1);
  desktop.PressOnSound("ptnoltr", "51");
  desktop.SoundStarted("ptnoltr");  // not armed yet: the script waits for "edl" first
  try {
    for (;;) {
      desktop.Yield();
      if (desktop.Elapsed() > 0.5 && desktop.Elapsed() < 0.5015) desktop.SoundStarted("edl");
      if (desktop.Elapsed() > 1.0 && desktop.Elapsed() < 1.0015) desktop.SoundStarted("ptnoltr");
    }
  } catch (const ProgramEnd&) {
  }
  EXPECT_TRUE(desktop.TimedOut());
  EXPECT_EQ(keys, (std::vector<std::string>{"49", "50", "51"}));
  // The timer wrapped past midnight on the way.
  EXPECT_LT(desktop.Timer(), 2.0);
}

}  // namespace
}  // namespace velo
