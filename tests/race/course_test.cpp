#include "race/course.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "race/drive_step.h"
#include "race/tracks/courses.h"
#include "race_rigs.h"

namespace velo {
namespace {

using testing::RaceRig;
using Words = std::vector<std::string>;

// The tick (from 1, counted from `start`) in which each start of `sound` was
// heard: every tick begins with one pause unit of 100 ms.
std::vector<int> TicksOf(const RaceRig& rig, const std::string& sound, double start) {
  std::vector<int> ticks;
  for (const auto& call : rig.trace.calls) {
    if (call.op == "PlayOnce" && call.sound == sound) {
      ticks.push_back(static_cast<int>(std::lround((call.at - start) / 0.1)));
    }
  }
  return ticks;
}

TEST(Course, AStraightEndsPastItsLengthATurnOnReachingIt) {
  using namespace course_rows;
  const TrackDefinition track = testing::FixtureTrack({
      Row(kStraight, 0, kFlat, 3, Warn(1, "warn1", kRight, 1), kNo, kContinue, kKeep),
      Row(kStraight, 0, kFlat, 5, Warn(2, "warn2", kLeft, 4), kNo, kContinue, kKeep),
      Row(kTurn, 0.001, kFlat, 5, kNoWarning, kYes, kEnd, kKeep),
      Row(kStraight, 0, kFlat, 2, kNoWarning, kNo, kEnd, kKeep),
  });
  RaceRig rig(track);
  // Braking every tick holds the car at the minimum speed: one unit a tick.
  rig.desktop.OnYield([&rig] { rig.keys.brakePressed = true; });
  const double start = rig.desktop.Elapsed();
  EXPECT_EQ(RaceLoop(rig.form), RaceEndKind::kFinished);
  // Straight of 3: distances 1..4, ends in tick 4. Straight of 5: ticks 5..10.
  // Turn of 5: ticks 11..15 (endturn). Last straight of 2: ticks 16..18.
  EXPECT_EQ(TicksOf(rig, "warn1", start), std::vector<int>{2});
  EXPECT_EQ(TicksOf(rig, "warn2", start), std::vector<int>{9});
  EXPECT_EQ(TicksOf(rig, "endturn", start), (std::vector<int>{15, 18}));
  EXPECT_EQ(rig.heard.Values("SetPan", "warn1"), std::vector<std::int64_t>{9999});
  EXPECT_EQ(rig.heard.Values("SetPan", "warn2"), std::vector<std::int64_t>{-9999});
}

TEST(Course, AWarningPassedTogetherWithTheEndStillSounds) {
  using namespace course_rows;
  const TrackDefinition track = testing::FixtureTrack({
      Row(kStraight, 0, kFlat, 10, Warn(1, "warn1", kRight, 9), kNo, kContinue, kKeep),
      Row(kTurn, 0.001, kFlat, 6, kNoWarning, kYes, kEnd, kKeep),
      Row(kStraight, 0, kFlat, 1, kNoWarning, kNo, kEnd, kKeep),
  });
  RaceRig rig(track);
  rig.Cruise(6);
  const double start = rig.desktop.Elapsed();
  RaceLoop(rig.form);
  EXPECT_EQ(TicksOf(rig, "warn1", start), std::vector<int>{2});
  EXPECT_EQ(TicksOf(rig, "endturn", start), (std::vector<int>{3, 4}));
}

// A car held at a steady speed in the middle of the road (the drift of the
// turns taken off before every tick), sent off the road to crash at chosen
// points (one after the other), getting its speed back at once after each.
class SteadyCar {
 public:
  struct CrashPoint {
    int segment;
    double at;  // the distance into the segment
  };
  struct Outcome {
    double distanceBefore = 0;  // in the pause of the crash tick
    double speedBefore = 0;
    int segmentAfter = 0;  // in the pause of the tick after the crash
    double distanceAfter = 0;
  };

  SteadyCar(RaceRig& rig, double speed, std::vector<CrashPoint> crashes = {})
      : rig_(rig), speed_(speed), crashes_(std::move(crashes)) {
    rig_.Cruise(speed_);
    rig_.desktop.OnYield([this] { OnYield(); });
  }

  void OnYield() {
    RaceState& s = rig_.state();
    holdSeen[s.currentSegment].insert(s.speedCallHold);
    if (crashing_) {
      // The first pause after the crash sequence: the course has resumed.
      if (s.crashPending || s.speed != 0) return;
      outcomes.back().segmentAfter = s.currentSegment;
      outcomes.back().distanceAfter = s.segmentDistance;
      crashing_ = false;
    }
    s.lanePosition = 30;
    if (s.speed <= 1) s.speed = speed_;  // back to speed after a crash
    if (outcomes.size() < crashes_.size()) {
      const CrashPoint& next = crashes_[outcomes.size()];
      if (s.currentSegment == next.segment && s.segmentDistance >= next.at) {
        outcomes.push_back({s.segmentDistance, s.speed});
        s.lanePosition = -5;
        crashing_ = true;
      }
    }
  }

  std::vector<Outcome> outcomes;
  std::map<int, std::set<int>> holdSeen;  // segment: the speedCallHold values seen in it

 private:
  RaceRig& rig_;
  double speed_;
  std::vector<CrashPoint> crashes_;
  bool crashing_ = false;
};

// Whether "endturn" sounded between the end of the crash sequence (the
// engine starting again) and the next pause unit.
bool EndturnRightAfterCrash(const RaceRig& rig) {
  const auto& calls = rig.trace.calls;
  auto call =
      std::find_if(calls.begin(), calls.end(), [](const SoundCall& c) { return c.sound == "doh"; });
  call = std::find_if(call, calls.end(), [](const SoundCall& c) {
    return c.op == "PlayLooping" && c.sound == "careng";
  });
  for (; call != calls.end() && !(call->op == "PlayOnce" && call->sound == "spacer"); ++call) {
    if (call->op == "PlayOnce" && call->sound == "endturn") return true;
  }
  return false;
}

TEST(Course, AfterACrashEachSegmentGoesOnByItsRule) {
  struct Case {
    const TrackDefinition& track;
    int segment;
    double at;
    int segmentAfter;
    bool endturnAfterCrash;
    bool crashTickCounted;  // when the segment goes on
  };
  const Case cases[] = {
      {TrackOf("varnel"), 10, 2000, 13, true, false},  // turn: end and go to 13
      {TrackOf("zarin"), 11, 500, 13, true, false},    // straight: end and go to 13
      {TrackOf("zarin"), 12, 1000, 13, true, false},   // turn: ends into 13 anyway
      {TrackOf("zarin"), 4, 1000, 5, true, false},     // turn: ends
      {TrackOf("korvo"), 4, 3000, 4, false, true},     // korvo goes on everywhere
      {TrackOf("korvo"), 8, 3000, 8, false, true},     // its last segment too
      {TrackOf("varnel"), 9, 3000, 9, false, true},    // a straight goes on
      {TrackOf("varnel"), 1, 3000, 1, false, false},   // the first without the crash tick
  };
  for (const Case& c : cases) {
    RaceRig rig(c.track);
    SteadyCar car(rig, 200, {{c.segment, c.at}});
    RaceLoop(rig.form);
    const std::string name = std::string(c.track.programName) + " " + std::to_string(c.segment);
    ASSERT_EQ(car.outcomes.size(), 1u) << name;
    const SteadyCar::Outcome& crash = car.outcomes[0];
    EXPECT_EQ(crash.segmentAfter, c.segmentAfter) << name;
    if (c.segmentAfter == c.segment) {
      // The edge the car crashed on took 1 off the speed of that tick.
      const double added = c.crashTickCounted ? crash.speedBefore - 1 : 0;
      EXPECT_NEAR(crash.distanceAfter, crash.distanceBefore + added, 1e-9) << name;
    } else {
      EXPECT_EQ(crash.distanceAfter, 0) << name;
    }
    EXPECT_EQ(EndturnRightAfterCrash(rig), c.endturnAfterCrash) << name;
  }
}

TEST(Course, ACrashInTheLastTurnEndsTheLapAtOnce) {
  RaceRig rig(TrackOf("varnel"));
  SteadyCar car(rig, 200, {{16, 1000}});
  EXPECT_EQ(RaceLoop(rig.form), RaceEndKind::kFinished);
  const Words heard = rig.heard.Sounds();
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ(heard[heard.size() - 2], "doh");
  EXPECT_EQ(heard.back(), "endturn");  // the lap end's; the turn itself has none
}

TEST(Course, ACrashBeforeTheWarningOfASegmentThatEndsLosesThatWarning) {
  RaceRig rig(TrackOf("zarin"));
  SteadyCar car(rig, 200, {{11, 500}});
  RaceLoop(rig.form);
  EXPECT_EQ(rig.heard.Starts("warn6"), 0);
  EXPECT_EQ(rig.heard.Starts("warn7"), 1);
}

TEST(Course, EveryWarningSoundsOncePerLapOnItsSideCrashesOrNot) {
  for (const TrackDefinition& track : Tracks()) {
    RaceRig rig(track, 1, 2);
    // A crash after the first warning and one before the second: neither
    // loses its warning nor gives one twice.
    const int second = track.course[1].warning ? 2 : 3;
    const double secondPoint = track.course[static_cast<std::size_t>(second - 1)].warning->point;
    SteadyCar car(rig, 200,
                  {{1, track.course[0].warning->point + 500.0}, {second, secondPoint - 1000}});
    RaceLoop(rig.form);
    ASSERT_EQ(car.outcomes.size(), 2u) << track.programName;
    EXPECT_EQ(car.outcomes[1].segmentAfter, second) << track.programName;

    Words expected;
    std::vector<std::int64_t> pans;
    for (int lap = 0; lap < 2; ++lap) {
      for (const Segment& segment : track.course) {
        if (!segment.warning) continue;
        expected.push_back(std::string(segment.warning->sound));
        pans.push_back(segment.warning->side == Side::kRight ? 9999 : -9999);
      }
    }
    Words warnings;
    std::vector<std::int64_t> warningPans;
    for (const auto& call : rig.trace.calls) {
      if (call.sound.compare(0, 4, "warn") != 0) continue;
      if (call.op == "PlayOnce") warnings.push_back(call.sound);
      if (call.op == "SetPan") warningPans.push_back(call.value);
    }
    EXPECT_EQ(warnings, expected) << track.programName;
    EXPECT_EQ(warningPans, pans) << track.programName;
    EXPECT_EQ(rig.heard.Starts("crash"), 2) << track.programName;

    int endturns = 1;  // the lap end
    for (const Segment& segment : track.course) endturns += segment.endturn;
    EXPECT_EQ(rig.heard.Starts("endturn"), 2 * endturns) << track.programName;
    EXPECT_EQ(rig.state().lapNumber, 2);
  }
}

TEST(Course, TheVarnelHillGainsDecaysAndHoldsTheCallouts) {
  RaceRig rig(TrackOf("varnel"));
  // Crashing in the turn before the decaying straight still sets the hold.
  SteadyCar car(rig, 150, {{14, 3000}});
  std::vector<double> climb, descent;
  std::vector<bool> calledOnDescent;
  std::size_t seen = 0;
  rig.desktop.OnYield([&] {
    car.OnYield();
    const RaceState& s = rig.state();
    // Sampled once a tick, in the pause unit that opens it.
    const bool newPause = rig.heard.Pauses(seen) > 0;
    seen = rig.trace.calls.size();
    if (newPause && s.currentSegment == 3) climb.push_back(s.speed);
    if (newPause && s.currentSegment == 15) {
      descent.push_back(s.speed);
      calledOnDescent.push_back(s.speedCalled[0] && s.speedCalled[5]);
    }
  });
  RaceLoop(rig.form);

  ASSERT_GT(climb.size(), 10u);
  for (std::size_t i = 1; i < climb.size(); ++i) EXPECT_NEAR(climb[i] - climb[i - 1], 0.2, 1e-9);
  ASSERT_GT(descent.size(), 10u);
  for (std::size_t i = 1; i < descent.size(); ++i) {
    EXPECT_NEAR(descent[i], descent[i - 1] * 131 / 132, 1e-9);
  }
  // Well below 150 by now, but 25 to 150 were not called again.
  EXPECT_LT(descent.back(), 120);
  for (bool called : calledOnDescent) EXPECT_TRUE(called);
  for (const auto& [segment, holds] : car.holdSeen) {
    EXPECT_EQ(holds, std::set<int>{segment == 15 ? 1 : 0}) << segment;
  }
  EXPECT_EQ(rig.state().speedCallHold, 0);
}

}  // namespace
}  // namespace velo
