/*
 * Puts a race into a chosen state, runs single ticks with queued key presses, and compares speed,
 * lane, shift count and the recorded sound calls with hand-worked numbers. A mark is an index into
 * the sound trace, so it has to be taken before the ticks whose sounds are to be checked. The
 * numbers depend on the order within a step: gains and losses, including the edge loss, come
 * before the engine pitch is set, and the minimum speed of 1 is applied after it. Pending shifts,
 * a pending brake, blocked acceleration and armed callouts carry over between ticks, so ticks
 * cannot be merged or reordered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "race/crash.h"
#include "race/drive_step.h"
#include "race_rigs.h"
#include "support/key_texts.h"

namespace velo {
namespace {

using testing::RaceRig;
using Values = std::vector<std::int64_t>;
using Words = std::vector<std::string>;

TEST(Driving, LowGearPullsToItsCeilingAndCallsEachSpeedOnce) {
  RaceRig rig;
  const auto mark = rig.Mark();
  rig.Tick();
  // The step gains 0.87 and then raises the speed to the minimum of 1.
  EXPECT_EQ(rig.state().speed, 1.0);
  // The pitch comes from the speed before the minimum is applied: 11000 + 590 * 0.87 is about
  // 11513, where a speed of 1 would give 11590. The state keeps this exact value, while the sound
  // call carries a jitter of -250 to 249.
  EXPECT_DOUBLE_EQ(rig.state().engineFrequency, 11000 + 590 * 0.87);
  const Values first = rig.heard.Values("SetFrequency", "careng", mark);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_GE(first[0], 11513 - 250);
  EXPECT_LE(first[0], 11513 + 249);

  for (int i = 0; i < 200; ++i) rig.Tick();
  // From 1.0 it takes 114 gains of 0.87 to reach 100.18. The gain at 99.31 still happens, the one
  // at 100.18 does not, so the remaining 86 ticks leave the speed alone.
  EXPECT_NEAR(rig.state().speed, 100.18, 1e-9);
  EXPECT_EQ(rig.heard.Sounds(mark), (Words{"sn25", "sn50", "sn75", "sn100"}));
  for (std::int64_t hertz : rig.heard.Values("SetFrequency", "sn100", mark)) {
    EXPECT_EQ(hertz, 11025);  // callouts are spoken at the speech rate
  }
}

// Each over-revving tick takes a twentieth off the speed, and 200 * 0.95^14 is 97.53. The
// thirteenth tick ends near 102.67, still too fast for low gear, so a fourteenth skid follows.
TEST(Driving, LowGearAtTwoHundredSkidsDownToNinetySevenPointFiftyThree) {
  RaceRig rig;
  rig.state().speed = 200;  // down-shifted at 200
  const auto mark = rig.Mark();
  Values expected;
  double speed = 200;
  for (int i = 0; i < 14; ++i) {
    speed -= speed / 20;
    // The pitch follows the speed after the loss. The first tick gives 11000 + 590 * 190 = 123100,
    // cut to 90000; the cap holds for seven ticks, until about 132.7 gives a pitch just below it.
    expected.push_back(std::lround(std::min(11000 + 590 * speed, 90000.0)));
    rig.Tick();
  }
  EXPECT_NEAR(rig.state().speed, 97.53, 0.005);
  EXPECT_EQ(rig.heard.Starts("skid", mark), 14);
  // Capped and without jitter while it over-revs.
  EXPECT_EQ(rig.heard.Values("SetFrequency", "careng", mark), expected);
  EXPECT_EQ(expected.front(), 90000);

  rig.Tick();
  // Below the over-rev range the normal gain of 0.87 returns and no further skid starts.
  EXPECT_NEAR(rig.state().speed, speed + 0.87, 1e-9);
  EXPECT_EQ(rig.heard.Starts("skid", mark), 14);
}

TEST(Driving, AnUpShiftBoostsByAQuarterAtMostEighteenThenGainsSteadily) {
  struct Case {
    double from, shifted, perTick;
  };
  // A quarter of 100.18 is about 25, so the limit of 18 applies: 100.18 + 18 + 1.1 = 119.28. A
  // quarter of 40 is 10, under the limit: 40 + 10 + 0.75 = 50.75. The gain per tick differs
  // between the two shifts, and the second tick checks that it stays the same afterwards.
  for (const Case c : {Case{100.18, 119.28, 1.1}, Case{40, 50.75, 0.75}}) {
    RaceRig rig;
    rig.state().speed = c.from;
    rig.Press(kKeyUp);
    rig.Tick();
    EXPECT_NEAR(rig.state().speed, c.shifted, 1e-9) << c.from;
    // High gear raises the pitch by 295 per unit of speed, half of what low gear does.
    EXPECT_DOUBLE_EQ(rig.state().engineFrequency, 11000 + 295 * rig.state().speed);
    rig.Tick();
    EXPECT_NEAR(rig.state().speed, c.shifted + c.perTick, 1e-9) << c.from;
    EXPECT_EQ(rig.state().upshiftCount, 1);
  }
}

// Runs ticks, pressing the given keys in the pause of each; returns the tick
// (from 1) in which the car spun out, 0 if it did not.
int TickUntilSpinOut(RaceRig& rig, const std::vector<std::vector<std::string>>& keysPerTick) {
  for (std::size_t i = 0; i < keysPerTick.size(); ++i) {
    for (const std::string& key : keysPerTick[i]) rig.Press(key);
    // A fresh mark for each tick ties the crash sound to the tick that caused it.
    const auto mark = rig.Mark();
    rig.Tick();
    if (rig.heard.Starts("crash", mark) > 0) return static_cast<int>(i) + 1;
  }
  return 0;
}

TEST(Driving, ASecondUpShiftBeforeTwoHundredSpinsTheCarOut) {
  RaceRig rig;
  rig.state().speed = 40;
  const auto mark = rig.Mark();
  // The first up-shift brings the count to 1, the down-shift leaves it there, and the second
  // up-shift brings it to 2, which spins the car out.
  EXPECT_EQ(TickUntilSpinOut(rig, {{kKeyUp}, {kKeyDown}, {kKeyUp}}), 3);

  // The skid, then the edge sound swept from one side to the middle, then the
  // crash; the car ends on the far edge of the road.
  const Words heard = rig.heard.Sounds(mark);
  // Only the last eight sounds are compared, because earlier ticks may add callouts and skids of
  // their own.
  const Words spin(heard.end() - 8, heard.end());
  EXPECT_EQ(spin, (Words{"skid", "orn", "ahhh", "crash", "explode", "land", "doh", "orn"}));
  const Values pans = rig.heard.Values("SetPan", "orn", mark);
  ASSERT_EQ(pans.size(), 12u);  // the sweep, then the edge sound of the step
  // The side is not fixed, so the first pan decides which of the two mirrored results to expect.
  // The sweep has eleven values, from 5000 or -5000 to 0 in steps of 500.
  const bool fromRight = pans.front() > 0;
  for (int i = 0; i <= 10; ++i) {
    EXPECT_EQ(pans[i], (fromRight ? 5000 : -5000) + (fromRight ? -500 : 500) * i);
  }
  EXPECT_EQ(rig.state().lanePosition, fromRight ? 46 : 14);
  // On the right the edge pan is 600 * (60 - lane), on the left -600 * lane, so lanes 46 and 14
  // both give 600 * 14 = 8400 in size.
  EXPECT_EQ(pans.back(), fromRight ? 600 * 14 : -600 * 14);
  EXPECT_EQ(rig.state().speed, 1);
  EXPECT_EQ(rig.state().upshiftCount, -1);  // crashed in high gear
}

TEST(Driving, WhichUpShiftsAreFree) {
  struct Case {
    const char* name;
    std::function<void(RaceRig&)> setUp;
    std::vector<std::vector<std::string>> keys;
    int spinOutTick;
  };
  const std::vector<Case> cases = {
      {"passing 200 in high gear clears the count",
       [](RaceRig& rig) {
         // The first tick goes from 199.5 to 200.6 and clears the count. Without that, the
         // up-shift in the third tick would make it 2 and spin the car out.
         rig.Cruise(199.5);
         rig.state().highGearAcceleration = 1.1;
         rig.state().upshiftCount = 1;
       },
       {{}, {kKeyDown}, {kKeyUp}, {}},
       0},
      {"after a crash in high gear two up-shifts are free",
       [](RaceRig& rig) {
         rig.state().gear = Gear::kHigh;
         rig.state().highGearAcceleration = 0.5;
         // The crash in high gear leaves the count at -1. The up-shifts in ticks 2, 4 and 6 take
         // it to 0, 1 and 2, so the third one spins the car out.
         rig.state().crashPending = true;
         CrashSequence(rig.form);
       },
       {{kKeyDown}, {kKeyUp}, {kKeyDown}, {kKeyUp}, {kKeyDown}, {kKeyUp}},
       6},
      {"up and down within one tick count in every step",
       [](RaceRig& rig) { rig.state().speed = 10; },
       {{kKeyUp, kKeyDown}, {}, {}},
       2},
      {"no up-shift is counted at 202 or more",
       [](RaceRig& rig) {
         rig.Cruise(202);
         // Starting at 1, a single counted up-shift would spin the car out, so a result of 0 shows
         // that it was not counted.
         rig.state().upshiftCount = 1;
       },
       {{kKeyDown, kKeyUp}, {}, {}},
       0},
  };
  for (const Case& c : cases) {
    RaceRig rig;
    c.setUp(rig);
    EXPECT_EQ(TickUntilSpinOut(rig, c.keys), c.spinOutTick) << c.name;
  }
}

// An up-shift at 202 stays pending and uncounted instead of being dropped. Braking to 200 lets it
// through one step later, with the boost limited to 18 since a quarter of 200 is 50.
TEST(Driving, AtTwoHundredAndTwoTheUpShiftWaitsUntilTheCarIsSlower) {
  RaceRig rig;
  rig.Cruise(202);
  rig.state().highGearAcceleration = 1.1;
  rig.Press(kKeyDown);
  rig.Press(kKeyUp);
  rig.Tick();
  EXPECT_EQ(rig.state().speed, 202);
  EXPECT_EQ(rig.state().upshiftCount, 0);
  EXPECT_TRUE(rig.keys.upshiftPending);
  rig.Press(kKeySpace);
  rig.Tick();  // braked: 200, and no acceleration in this step
  EXPECT_EQ(rig.state().speed, 200);
  rig.Tick();
  EXPECT_FALSE(rig.keys.upshiftPending);
  EXPECT_NEAR(rig.state().speed, 200 + 18 + 1.1, 1e-9);
}

TEST(Driving, TheBrakeTakesTwoAndWaitsOutTheOverRev) {
  // Taking 2 from 1.5 stops at 0 rather than going negative. The pitch of 11000 shows that zero
  // before the minimum puts the speed back to 1.
  RaceRig slow;
  slow.state().speed = 1.5;
  slow.Press(kKeySpace);
  slow.Tick();
  EXPECT_EQ(slow.state().engineFrequency, 11000);  // braked to 0, not accelerated
  EXPECT_EQ(slow.state().speed, 1);

  RaceRig revving;
  revving.state().speed = 102;
  revving.Press(kKeySpace);
  revving.Tick();
  // Over-revving takes 102 / 20 = 5.1 and leaves the brake pending. The next step takes the 2,
  // adds no gain, and clears the flag.
  EXPECT_NEAR(revving.state().speed, 96.9, 1e-9);
  EXPECT_TRUE(revving.keys.brakePressed);
  revving.Tick();
  EXPECT_NEAR(revving.state().speed, 94.9, 1e-9);
  EXPECT_FALSE(revving.keys.brakePressed);
}

TEST(Driving, HoldingASteeringKeySteersHardWithTheSkidLoop) {
  RaceRig rig;
  rig.state().speed = 50;
  const auto mark = rig.Mark();
  const std::vector<bool> pressed = {true, true, true, false, false};
  // The first press moves the car by 1, a press in the following tick by 2. Hard steering costs
  // 0.5 and blocks the gain of the next step: 50.87 + 0.87 - 0.5 = 51.24, then only -0.5 to 50.74,
  // then no change in the first tick without a key.
  const double lanes[] = {29, 27, 25, 25, 25};
  const double speeds[] = {50.87, 51.24, 50.74, 50.74, 51.61};
  for (std::size_t i = 0; i < pressed.size(); ++i) {
    if (pressed[i]) rig.Press(kKeyLeft);
    rig.Tick();
    EXPECT_EQ(rig.state().lanePosition, lanes[i]) << i;
    EXPECT_NEAR(rig.state().speed, speeds[i], 1e-9) << i;
  }
  EXPECT_EQ(rig.heard.Starts("skid", mark), 1);
  EXPECT_EQ(rig.heard.Values("StopBuffer", "skid", mark).size(), 1u);
}

TEST(Driving, TheEdgesSlowTheCarAndSoundOnTheirSide) {
  constexpr auto kAsExpected = SpeakerOrientation::kAsExpected;
  constexpr auto kSwapped = SpeakerOrientation::kSwapped;
  struct Case {
    double lane;
    SpeakerOrientation orientation;
    bool onEdge;
    std::int64_t pan;
  };
  // The limits 15 and 45 belong to the edge and are compared unrounded, so 15.4 and 44.6 are still
  // on the road. Swapped speakers only turn the sign of the pan.
  const Case cases[] = {
      {15, kAsExpected, true, -9000}, {45, kAsExpected, true, 9000}, {15.4, kAsExpected, false, 0},
      {44.6, kAsExpected, false, 0},  {5, kAsExpected, true, -3000}, {55, kAsExpected, true, 3000},
      {15, kSwapped, true, 9000},     {45, kSwapped, true, -9000},
  };
  for (const Case& c : cases) {
    RaceRig rig;
    rig.Cruise(100);
    rig.form.playback.speakerOrientation = c.orientation;
    rig.state().lanePosition = c.lane;
    const auto mark = rig.Mark();
    rig.Tick();
    EXPECT_EQ(rig.state().speed, c.onEdge ? 99 : 100) << c.lane;
    EXPECT_EQ(rig.state().accelerationBlocked, c.onEdge) << c.lane;
    if (!c.onEdge) {
      EXPECT_EQ(rig.heard.Starts("orn", mark), 0) << c.lane;
      continue;
    }
    EXPECT_EQ(rig.heard.Values("SetPan", "orn", mark), Values{c.pan}) << c.lane;
    // The edge takes its 1 off first, so both this pitch and the engine's are worked out from 99.
    EXPECT_EQ(rig.heard.Values("SetFrequency", "orn", mark), Values{1000 + 50 * 99}) << c.lane;
    EXPECT_EQ(rig.state().engineFrequency, 11000 + 295 * 99) << c.lane;
    // Back inside, the edge sound stops.
    rig.state().lanePosition = 30;
    rig.Tick();
    // The mark is unchanged, so the count covers both ticks and shows that the edge sound did not
    // start a second time.
    EXPECT_EQ(rig.heard.Starts("orn", mark), 1) << c.lane;
    EXPECT_EQ(rig.heard.Values("StopBuffer", "orn", mark).size(), 1u) << c.lane;
  }
}

TEST(Driving, ACrashPlaysItsSequenceAndPutsTheCarBackOnTheEdge) {
  struct Case {
    double lane;
    bool offTheRoad;  // else an opponent raised the crash
    double restart;
  };
  // Leaving the road puts the car on the nearest edge, 14 or 46, while a crash with an opponent
  // keeps its lane of 25.
  for (const Case c : {Case{-0.4, true, 14}, Case{60, true, 46}, Case{25, false, 25}}) {
    RaceRig rig(TrackOf("varnel"), 3);
    rig.Cruise(150);
    rig.state().cars[0] = {OpponentCar::State::kDrive, OpponentCar::Lane::kLeft, 22.5, 100, 0, 0};
    rig.state().lanePosition = c.lane;
    if (!c.offTheRoad) rig.state().crashPending = true;
    rig.Tick();
    ASSERT_TRUE(rig.state().crashPending) << c.lane;
    double waited = 0;  // the sounds the crash waits for, at their own length
    // "ahhh" is left out of the sum because the sequence does not wait for it to finish.
    for (const char* name : {"crash", "explode", "land", "doh"}) {
      waited += rig.sound->DurationMs(rig.sound->LoadWave(std::string(name) + ".wav")) / 1000.0;
    }
    const auto mark = rig.Mark();
    const double start = rig.desktop.Elapsed();
    CrashSequence(rig.form);

    EXPECT_EQ(rig.state().lanePosition, c.restart) << c.lane;
    EXPECT_EQ(rig.state().speed, 0) << c.lane;
    EXPECT_FALSE(rig.state().crashPending);
    EXPECT_EQ(rig.state().cars[0].carState, OpponentCar::State::kArm);
    EXPECT_EQ(rig.state().cars[0].laneSide, OpponentCar::Lane::kNone);
    EXPECT_EQ(rig.heard.Sounds(mark), (Words{"ahhh", "crash", "explode", "land", "doh"}));
    // The twenty pause units of 100 ms make up the 2.0 seconds added to the sound lengths below.
    EXPECT_EQ(rig.heard.Pauses(mark), 4 + 4 + 4 + 2 + 6);
    // The engine comes back last, idling.
    const auto& calls = rig.trace.calls;
    ASSERT_GE(calls.size(), mark + 2);
    EXPECT_EQ(calls[calls.size() - 2].op, "SetFrequency");
    EXPECT_EQ(calls[calls.size() - 2].value, 11000);
    EXPECT_EQ(calls.back().op, "PlayLooping");
    EXPECT_EQ(calls.back().sound, "careng");
    // The waited sounds and 20 pause units.
    EXPECT_NEAR(rig.desktop.Elapsed() - start, waited + 2.0, 0.01);
  }
}

TEST(Driving, TheReportKeysSayLaneSpeedAndLap) {
  struct Case {
    std::string key;
    double lane, speed;
    int lap;
    Words said;
  };
  // The lane is reported in steps of 3 from 15, rounded down and limited to 0 to 10: 44.9 gives 9
  // and 45 gives 10. Speeds round down to a multiple of 25, with nothing said below 25.
  const Case cases[] = {
      {kKeyC, 30, 50, 1, {"sn5"}},   {kKeyC, 15, 50, 1, {"sn0"}},    {kKeyC, -3, 50, 1, {"sn0"}},
      {kKeyC, 44.9, 50, 1, {"sn9"}}, {kKeyC, 45, 50, 1, {"sn10"}},   {kKeyC, 58, 50, 1, {"sn10"}},
      {kKeyS, 30, 24.9, 1, {}},      {kKeyS, 30, 199, 1, {"sn175"}}, {kKeyS, 30, 200, 1, {"sn200"}},
      {kKeyL, 30, 50, 3, {"sn3"}},   {"72", 30, 50, 1, {}},
  };
  for (const Case& c : cases) {
    RaceRig rig;
    // The keys are read after the edges, which take 1 off the speed.
    rig.Cruise(c.speed + (c.lane <= 15 || c.lane >= 45 ? 1 : 0));
    rig.state().lanePosition = c.lane;
    rig.state().lapNumber = c.lap;
    rig.Press(c.key);
    const auto mark = rig.Mark();
    rig.Tick();
    Words said;
    for (const auto& sound : rig.heard.Sounds(mark)) {
      if (sound != "orn") said.push_back(sound);
    }
    EXPECT_EQ(said, c.said) << c.key << " " << c.lane << " " << c.speed;
    // The key is used up in the step even when, like "72", it has no report.
    EXPECT_EQ(rig.form.playback.lastKey, "");
  }
}

TEST(Driving, SpeedCalloutsAreReArmedBelowTheirSpeedUnlessHeld) {
  // Braking from 100.61 to 98.61 arms the 100 callout again, so it sounds a second time at 100.35.
  // With the hold set it stays called, and the count remains 1.
  for (const int hold : {0, 1}) {
    RaceRig rig;
    rig.state().speed = 98;
    rig.state().speedCallHold = hold;
    const auto mark = rig.Mark();
    for (int i = 0; i < 3; ++i) rig.Tick();  // 98.87, 99.74, 100.61
    EXPECT_EQ(rig.heard.Starts("sn100", mark), 1);
    rig.Press(kKeySpace);
    rig.Tick();  // 98.61
    rig.Tick();  // 99.48
    rig.Tick();  // 100.35
    EXPECT_NEAR(rig.state().speed, 100.35, 1e-9);
    EXPECT_EQ(rig.heard.Starts("sn100", mark), hold == 0 ? 2 : 1) << hold;
  }
}

TEST(Driving, EscapeEndsTheRaceBeforeTheReportsAndTheMinimumSpeed) {
  RaceRig rig;
  rig.state().speed = 0;
  rig.state().lanePosition = 30;
  rig.Press(kKeySpace);
  rig.Press(kKeyEscape);
  // The pause delivers the queued keys. The step is then called directly because its outcome is
  // what matters.
  Pause(rig.form.playback, 1);
  EXPECT_EQ(DriveStep(rig.form), DriveOutcome::kAbandoned);
  // A speed still at 0 shows that the minimum was not applied, and the key still being there shows
  // that the reports, which clear it, were not reached.
  EXPECT_EQ(rig.state().speed, 0);
  EXPECT_EQ(rig.form.playback.lastKey, kKeyEscape);
}

}  // namespace
}  // namespace velo
