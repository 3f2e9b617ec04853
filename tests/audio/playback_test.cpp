/*
 * Checks how long the blocking sound helpers take on the simulated clock, which key they leave in
 * lastKey and which mixer calls they make. Each test starts from a fresh SimRig, so time and
 * recorded calls begin at nothing. Key presses are scheduled before the call that should meet
 * them, because that call returns only when its wait is over.
 */
#include "audio/playback.h"

#include <gtest/gtest.h>

#include "support/sim_rig.h"

namespace velo {
namespace {

using testing::SimRig;

TEST(Playback, PauseUnitsLastExactlyTheirLengthAndZeroPlaysNothing) {
  SimRig rig;
  Pause(rig.p, 0);
  EXPECT_EQ(rig.desktop.Elapsed(), 0.0);
  EXPECT_TRUE(rig.trace.calls.empty());
  // The zero pause took no time, so the absolute clock reads this pause alone: 10 units of 0.1 s.
  Pause(rig.p, 10);
  EXPECT_NEAR(rig.desktop.Elapsed(), 1.0, 0.0015);
}

TEST(Playback, AKeyDuringAWaitedPlayStaysPendingAndDoesNotCutIt) {
  SimRig rig;
  rig.AddSound("crash", 0.5);
  rig.desktop.PressAt(0.1, "32");
  PlayWait(rig.p, "crash");
  EXPECT_NEAR(rig.desktop.Elapsed(), 0.5, 0.002);
  EXPECT_EQ(rig.p.lastKey, "32");
  // Counted from the rig's start: the clock stands near 0.5 and the pause runs to about 0.7, so
  // the key falls inside it and replaces "32".
  rig.desktop.PressAt(0.6, "27");
  Pause(rig.p, 2);
  EXPECT_EQ(rig.p.lastKey, "27");
}

TEST(Playback, SpeechPlaysAtTheSpeechRateAndIsCutByANewKeyOnly) {
  SimRig rig;
  rig.AddSound("wtt", 1.0);
  rig.p.speechRate = 22050.5;  // a rate from the file is used as it is, rounded half to even
  rig.p.lastKey = "50";        // pending before the prompt: cleared, does not cut it
  SayUntilKey(rig.p, "wtt");
  EXPECT_EQ(rig.heard.Values("SetFrequency", "wtt"), std::vector<std::int64_t>{22050});
  // The 1.0 s sound runs at twice its own rate of 11025, hence half the time.
  EXPECT_NEAR(rig.desktop.Elapsed(), 0.5, 0.002);
  EXPECT_EQ(rig.p.lastKey, "");

  rig.desktop.PressOnSound("wtt", "51", 0.2);
  const double start = rig.desktop.Elapsed();
  SayUntilKey(rig.p, "wtt");
  EXPECT_NEAR(rig.desktop.Elapsed() - start, 0.2, 0.002);
  EXPECT_EQ(rig.p.lastKey, "51");
  EXPECT_EQ(rig.heard.Sounds().size(), 2u);
  EXPECT_EQ(rig.trace.calls.back().op, "StopBuffer");
}

TEST(Playback, PannedPlaysFollowTheirOwnSideRules) {
  struct Case {
    SpeakerOrientation orientation;
    Side side;
    std::int64_t panned, pannedUntilKey;
  };
  // PlayPanned: the side the player hears, swapped for swapped speakers.
  // PlayPannedUntilKey: the raw channel, whatever the speakers.
  constexpr auto kAsExpected = SpeakerOrientation::kAsExpected;
  constexpr auto kSwapped = SpeakerOrientation::kSwapped;
  const Case cases[] = {
      {kAsExpected, Side::kRight, 9999, 9999},
      {kAsExpected, Side::kLeft, -9999, -9999},
      {kSwapped, Side::kRight, -9999, 9999},
      {kSwapped, Side::kLeft, 9999, -9999},
  };
  for (const auto& c : cases) {
    SimRig rig;
    rig.AddSound("warn1", 0.1);
    rig.p.speakerOrientation = c.orientation;
    PlayPanned(rig.p, "warn1", c.side);
    PlayPannedUntilKey(rig.p, "warn1", c.side);
    EXPECT_EQ(rig.heard.Values("SetPan", "warn1"),
              (std::vector<std::int64_t>{c.panned, c.pannedUntilKey}))
        << static_cast<int>(c.orientation) << "/" << static_cast<int>(c.side);
  }
}

TEST(Playback, WaitSecondsRunsOnTheTimerAcrossMidnight) {
  SimRig rig;
  // A tenth of a second before midnight. The timer restarts from 0 on the way and ends near 0.6,
  // so a plain end minus start would be negative and never reach 0.7.
  rig.desktop.SetStartTime(86399.9);
  WaitSeconds(rig.p, 0.7);
  EXPECT_NEAR(rig.desktop.Elapsed(), 0.7, 0.0015);
  EXPECT_LT(rig.desktop.Timer(), 1.0);
}

}  // namespace
}  // namespace velo
