#include "sim/sim_desktop.h"

#include <gtest/gtest.h>

#include <cmath>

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

// A wait for input leaps ahead, but only to where yielding step by step
// would have got to something: the next key, the time limit, the end of the
// wait. Whatever the program does with it, it sees the same times and keys.
TEST(SimDesktop, WaitForInputStopsWhereYieldingStepByStepWould) {
  struct Event {
    double at;
    std::string key;
    bool operator==(const Event&) const = default;
  };
  struct Run {
    std::vector<Event> keys;
    std::vector<double> waitsEndedAt;
    double endedAt = 0.0;
  };
  // Waits of 0.35 s on the timer, each ended early by a key, until the limit.
  auto run = [](bool waitForInput) {
    SimDesktop desktop("/tmp");
    desktop.SetTimeLimit(3.0);
    Run r;
    desktop.SetKeyHandler([&](const std::string& key) {
      r.keys.push_back({desktop.Elapsed(), key});
    });
    desktop.PressAt(0.1234, "49");
    desktop.PressAt(0.1234, "50");
    desktop.PressAt(1.0, "51");
    desktop.PressAt(2.9995, "52");
    try {
      for (;;) {
        const double start = desktop.Elapsed();
        const std::size_t keys = r.keys.size();
        while (desktop.Elapsed() - start <= 0.35 && r.keys.size() == keys) {
          if (waitForInput) {
            desktop.WaitForInput(0.35 - (desktop.Elapsed() - start));
          } else {
            desktop.Yield();
          }
        }
        r.waitsEndedAt.push_back(desktop.Elapsed());
      }
    } catch (const ProgramEnd&) {
      r.endedAt = desktop.Elapsed();
    }
    return r;
  };
  const Run stepped = run(false);
  const Run leaped = run(true);
  ASSERT_EQ(stepped.keys.size(), 4u);
  EXPECT_EQ(leaped.keys, stepped.keys);
  EXPECT_EQ(leaped.waitsEndedAt, stepped.waitsEndedAt);
  EXPECT_EQ(leaped.endedAt, stepped.endedAt);
}

TEST(SimDesktop, WaitForInputAdvancesAtMostTheWaitAndAtLeastOneStep) {
  SimDesktop desktop("/tmp");
  desktop.WaitForInput(0.25);
  EXPECT_DOUBLE_EQ(desktop.Elapsed(), 0.25);
  desktop.WaitForInput(0.0);
  EXPECT_DOUBLE_EQ(desktop.Elapsed(), 0.251);
  desktop.WaitForInput(0.0029);  // not a whole number of steps: what fits
  EXPECT_DOUBLE_EQ(desktop.Elapsed(), 0.253);
}

TEST(SimDesktop, AWakeEndsTheWaitOnAudioInProgressOrElseTheNextOne) {
  SimDesktop desktop("/tmp");
  // The hook stands for the audio device, waking the program at 30 ms.
  desktop.OnYield([&] {
    if (std::abs(desktop.Elapsed() - 0.030) < 1e-9) desktop.Wake();
  });
  desktop.WaitForAudio(0.5);
  EXPECT_NEAR(desktop.Elapsed(), 0.030, 1e-9);
  desktop.WaitForAudio(0.5);  // that wake is spent: this one runs its time
  EXPECT_NEAR(desktop.Elapsed(), 0.530, 1e-9);

  // A wait for input alone sleeps through a wake; the next wait on audio
  // still sees it.
  desktop.OnYield(nullptr);
  desktop.Wake();
  desktop.WaitForInput(0.5);
  EXPECT_NEAR(desktop.Elapsed(), 1.030, 1e-9);
  desktop.WaitForAudio(0.5);
  EXPECT_NEAR(desktop.Elapsed(), 1.031, 1e-9);
}

}  // namespace
}  // namespace velo
