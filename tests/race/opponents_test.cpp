/*
 * Drives one opponent at a time through its states and checks distance, lane, timing and engine
 * sound after each step. A car is armed with a lane and a due time, waits, starts silently, drives
 * ahead of the player, fades once passed, and is then counted and armed again. A collision or the
 * crash sequence sends it back to arming early, without counting it. The tests often write a state
 * directly to enter this cycle midway, so the other fields of the car have to fit the state they
 * choose.
 */
#include "race/opponents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "race/crash.h"
#include "race_rigs.h"

namespace velo {
namespace {

using testing::RaceRig;
using Values = std::vector<std::int64_t>;

TEST(Opponents, ArmingDrawsTheTracksDelayAndKeepsOutOfTheOtherCarsLane) {
  struct Case {
    const TrackDefinition& track;
    int fewest, most;
  };
  for (const Case& c : {Case{TrackOf("varnel"), 5, 14}, Case{TrackOf("borel"), 1, 5}}) {
    RaceRig rig(c.track, 3);
    std::set<int> delays;
    std::set<int> ownDraws;
    // Cycling the other car through no lane, left and right gives each situation 100 draws. The
    // state is set back to arming every time, because the step leaves the car waiting.
    for (int i = 0; i < 300; ++i) {
      OpponentCar& car = rig.state().cars[0];
      const auto otherSide = static_cast<OpponentCar::Lane>(i % 3);
      rig.state().cars[1].laneSide = otherSide;
      car.carState = OpponentCar::State::kArm;
      StepOpponent(rig.form, 0);
      EXPECT_EQ(car.carState, OpponentCar::State::kWait);
      EXPECT_EQ(car.distanceAhead, 400);
      EXPECT_EQ(car.fadeVolume, 0);
      EXPECT_EQ(car.lateralPosition, car.laneSide == OpponentCar::Lane::kLeft ? 22.5 : 37.5);
      const double delay = car.dueTime - RaceClock(rig.form);
      // Delays are whole seconds on the race clock, which is why they can be collected as integers
      // and compared with the full range below.
      EXPECT_EQ(delay, std::round(delay));
      delays.insert(static_cast<int>(delay));
      if (otherSide == OpponentCar::Lane::kNone) {
        ownDraws.insert(static_cast<int>(car.laneSide));
      } else {
        // The two lanes have the values 1 and 2, so subtracting from 3 gives the opposite one.
        // Only when the other car has no lane is the choice free.
        EXPECT_EQ(static_cast<int>(car.laneSide), 3 - static_cast<int>(otherSide));
      }
    }
    std::set<int> range;
    for (int d = c.fewest; d <= c.most; ++d) range.insert(d);
    // Equality demands that every delay in the range turns up, not just that none falls outside
    // it; 300 draws leave practically no chance of missing one of varnel's ten.
    EXPECT_EQ(delays, range) << c.track.programName;
    EXPECT_EQ(ownDraws, (std::set<int>{1, 2}));
  }
}

TEST(Opponents, ACarDueAfterMidnightStillComes) {
  RaceRig rig(TrackOf("varnel"), 2);
  // Two seconds before midnight, with varnel's shortest delay of 5, the due time always lies past
  // the point where the timer starts again from 0. It only comes if the race clock carries on
  // across midnight.
  rig.desktop.SetStartTime(86398.0);
  rig.state().raceStartTime = rig.desktop.Timer();
  StepOpponent(rig.form, 0);
  const double delay = rig.state().cars[0].dueTime - rig.state().raceStartTime;
  // The limit of 30 seconds keeps the loop from running on forever if the car never starts.
  while (rig.state().cars[0].carState == OpponentCar::State::kWait && rig.desktop.Elapsed() < 30) {
    Pause(rig.form.playback, 1);
    StepOpponent(rig.form, 0);
  }
  EXPECT_EQ(rig.state().cars[0].carState, OpponentCar::State::kStart);
  EXPECT_GT(rig.desktop.Elapsed(), delay);
  // The car is checked once per 100 ms pause, so it may start up to one pause late; 0.15 allows
  // for that.
  EXPECT_LT(rig.desktop.Elapsed(), delay + 0.15);
  EXPECT_LT(rig.desktop.Timer(), 60);  // past midnight
}

// A car driving ahead in the left lane; the player in the middle.
RaceRig& CarAhead(RaceRig& rig, int car, double distance) {
  rig.state().cars[static_cast<std::size_t>(car)] = {
      OpponentCar::State::kDrive, OpponentCar::Lane::kLeft, 22.5, distance, 0, 0};
  return rig;
}

TEST(Opponents, ACarStartsSilentlyThenIsHeardOnItsSideAsThePlayerCloses) {
  RaceRig rig(TrackOf("varnel"), 3);
  rig.state().cars[0].carState = OpponentCar::State::kStart;
  rig.state().cars[1].carState = OpponentCar::State::kStart;
  auto mark = rig.Mark();
  StepOpponent(rig.form, 0);
  StepOpponent(rig.form, 1);
  // The volume goes down before the loop starts, otherwise the engine would be heard for a moment
  // at its previous volume.
  const std::vector<std::string> started = {"SetVolume -9999",    "PlayLooping 0",
                                            "SetFrequency 80000", "SetVolume -9999",
                                            "PlayLooping 0",      "SetFrequency 25000"};
  std::vector<std::string> calls;
  for (std::size_t i = mark; i < rig.trace.calls.size(); ++i) {
    calls.push_back(rig.trace.calls[i].op + " " + std::to_string(rig.trace.calls[i].value));
  }
  EXPECT_EQ(calls, started);
  EXPECT_EQ(rig.heard.Sounds(mark), (std::vector<std::string>{"car2eng", "car3eng"}));

  // The player at 203: car 2 (196..200) falls back 3 to 7 a step.
  rig.state().speed = 203;
  CarAhead(rig, 0, 400);
  mark = rig.Mark();
  std::vector<double> distances;
  // Closing by at least 3 a step covers 400 in at most 134 steps, so the limit of 200 is reached
  // only if the car never gets passed.
  while (rig.state().cars[0].carState == OpponentCar::State::kDrive && distances.size() < 200) {
    const double before = rig.state().cars[0].distanceAhead;
    StepOpponent(rig.form, 0);
    distances.push_back(rig.state().cars[0].distanceAhead);
    EXPECT_GE(before - distances.back(), 3);
    EXPECT_LE(before - distances.back(), 7);
  }
  ASSERT_EQ(rig.state().cars[0].carState, OpponentCar::State::kFade);
  const double passedBy = rig.state().cars[0].distanceAhead;
  EXPECT_LT(passedBy, 0);
  // 111 x (22.5 - 30) is -832.5: halves go to the even neighbour.
  for (std::int64_t pan : rig.heard.Values("SetPan", "car2eng", mark)) EXPECT_EQ(pan, -832);
  // Louder as the player closes in: -2000 at 400, 0 alongside.
  const Values volumes = rig.heard.Values("SetVolume", "car2eng", mark);
  ASSERT_EQ(volumes.size(), distances.size());
  for (std::size_t i = 0; i < volumes.size(); ++i)
    EXPECT_EQ(volumes[i], SoundInt(-5 * distances[i]));
  // In the passing step the distance is already negative, so -5 times it comes out above 0: -3
  // would give 15.
  EXPECT_GT(volumes.back(), 0);  // the step the player passes
  for (std::int64_t hertz : rig.heard.Values("SetFrequency", "car2eng", mark)) {
    EXPECT_GE(hertz, 79749 - 250);
    EXPECT_LE(hertz, 79749 + 249);
  }

  // Eight fade steps, then the pass is counted.
  mark = rig.Mark();
  for (int i = 0; i < 8; ++i) StepOpponent(rig.form, 0);
  // Each fade step lowers the volume by 250. The eighth reaches -2000, and only the ninth stops
  // the sound, counts the pass and frees the lane.
  EXPECT_EQ(rig.heard.Values("SetVolume", "car2eng", mark),
            (Values{-250, -500, -750, -1000, -1250, -1500, -1750, -2000}));
  EXPECT_EQ(rig.state().carsPassed, 0);
  StepOpponent(rig.form, 0);
  EXPECT_EQ(rig.state().carsPassed, 1);
  EXPECT_EQ(rig.heard.Values("StopBuffer", "car2eng", mark).size(), 1u);
  EXPECT_EQ(rig.state().cars[0].carState, OpponentCar::State::kArm);
  EXPECT_EQ(rig.state().cars[0].laneSide, OpponentCar::Lane::kNone);
}

TEST(Opponents, ASlowerPlayerHearsNothingOfACar) {
  RaceRig rig(TrackOf("varnel"), 2);
  rig.state().speed = 150;
  CarAhead(rig, 0, 390);
  const auto mark = rig.Mark();
  for (int i = 0; i < 20; ++i) StepOpponent(rig.form, 0);
  // The car pulls away by 46 to 50 a step, so the first step from 390 would already exceed 400,
  // where the distance is held. Each step still sets the volume to silent but leaves the pitch
  // alone.
  EXPECT_EQ(rig.state().cars[0].distanceAhead, 400);
  EXPECT_EQ(rig.heard.Values("SetVolume", "car2eng", mark), Values(20, -9999));
  EXPECT_TRUE(rig.heard.Values("SetFrequency", "car2eng", mark).empty());
}

TEST(Opponents, RunningIntoACarWithALateralGapUnderFiveCrashes) {
  struct Case {
    double lane;
    bool crashes;
  };
  // The car keeps to 22.5; the player is at 200 and starts 7 behind it, so it
  // ends the step 3 to 7 behind.
  for (const Case c : {Case{27.4, true}, Case{17.6, true}, Case{27.5, false}, Case{30, false}}) {
    RaceRig rig(TrackOf("varnel"), 2);
    rig.state().speed = 200;
    rig.state().lanePosition = c.lane;
    CarAhead(rig, 0, 7);
    StepOpponent(rig.form, 0);
    EXPECT_EQ(rig.state().crashPending, c.crashes) << c.lane;
    // The car that was hit is armed again within the same step, before any crash sequence runs.
    EXPECT_EQ(rig.state().cars[0].carState,
              c.crashes ? OpponentCar::State::kArm : OpponentCar::State::kDrive)
        << c.lane;
  }
}

TEST(Opponents, ACrashDuringTheFadeLeavesTheCarUncountedAndReArmsBoth) {
  RaceRig rig(TrackOf("varnel"), 3);
  // At -3 this car has already been passed, but a pass is counted only when the fade ends. The
  // crash cuts the fade short, so the total stays 0.
  rig.state().cars[0] = {OpponentCar::State::kFade, OpponentCar::Lane::kLeft, 22.5, -3, 0, -1000};
  rig.state().cars[1] = {OpponentCar::State::kDrive, OpponentCar::Lane::kRight, 37.5, 100, 0, 0};
  rig.state().crashPending = true;
  CrashSequence(rig.form);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(rig.state().cars[i].carState, OpponentCar::State::kArm);
    EXPECT_EQ(rig.state().cars[i].laneSide, OpponentCar::Lane::kNone);
  }
  EXPECT_EQ(rig.state().carsPassed, 0);
}

}  // namespace
}  // namespace velo
