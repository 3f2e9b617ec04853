#include "race/assists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "race/course.h"
#include "race/tracks/courses.h"
#include "race_rigs.h"
#include "support/wave_writer.h"

namespace velo {
namespace {

using testing::RaceRig;
using Words = std::vector<std::string_view>;

// The far channel's amplitude for a pan: the control attenuates only the
// channel away from the pan's side.
double FarAmplitude(int pan) {
  return std::pow(10.0, -std::abs(pan) / 2000.0);
}

TEST(LaneCue, PansTheEngineByTheSineLawAcrossTheRoad) {
  // Level difference 20 log10(tan(45 degrees x (1 + |offset from the middle| / 15))),
  // worked by hand, in hundredths of a dB; hard to the side from the edge out.
  const struct {
    double lane;
    int pan;
  } kCases[] = {{30, 0},       {25, -477},   {22.5, -766}, {20, -1144}, {17, -1957},
                {15.5, -3164}, {15, -9999},  {10, -9999},  {-3, -9999}, {35, 477},
                {40, 1144},    {44.9, 4562}, {45, 9999},   {58, 9999}};
  for (const auto& c : kCases) {
    EXPECT_EQ(LaneCuePan(c.lane, SpeakerOrientation::kAsExpected), c.pan) << c.lane;
    EXPECT_EQ(LaneCuePan(c.lane, SpeakerOrientation::kSwapped), -c.pan) << c.lane;
  }
}

TEST(LaneCue, MovesWithoutAStepAnywhereOnTheRoad) {
  // The steepest the sine law gets, at the middle, is pi/30 of the far
  // channel's amplitude a unit; the edges, where the law meets the hard pan,
  // must be no steeper. So a tick moves the engine no more than the car.
  constexpr double kMostPerUnit = 0.11;
  constexpr double kStep = 0.01;
  for (double lane = 5.0; lane < 55.0; lane += kStep) {
    const int here = LaneCuePan(lane, SpeakerOrientation::kAsExpected);
    const int next = LaneCuePan(lane + kStep, SpeakerOrientation::kAsExpected);
    ASSERT_GE(next, here) << lane;
    // Across the middle the far channel changes sides: measure each side's own.
    const double leftNow = here < 0 ? 1.0 : FarAmplitude(here);
    const double leftNext = next < 0 ? 1.0 : FarAmplitude(next);
    const double rightNow = here > 0 ? 1.0 : FarAmplitude(here);
    const double rightNext = next > 0 ? 1.0 : FarAmplitude(next);
    ASSERT_LE(std::abs(leftNext - leftNow), kMostPerUnit * kStep + 1e-3) << lane;
    ASSERT_LE(std::abs(rightNext - rightNow), kMostPerUnit * kStep + 1e-3) << lane;
  }
}

TEST(LaneCue, EachTickPansOnlyTheEngineToWhereTheCarIs) {
  for (const auto orientation : {SpeakerOrientation::kAsExpected, SpeakerOrientation::kSwapped}) {
    RaceRig rig;
    rig.form.assists.laneCue = true;
    rig.form.playback.speakerOrientation = orientation;
    const std::size_t from = rig.Mark();
    std::vector<std::int64_t> expected;
    for (const double lane : {30.0, 28.0, 24.5, 20.0, 16.0, 14.0, 31.0, 44.0}) {
      rig.Tick();
      rig.state().lanePosition = lane;
      AssistsAfterTick(rig.form, 0);
      expected.push_back(LaneCuePan(lane, orientation));
    }
    EXPECT_EQ(rig.heard.Values("SetPan", "careng", from), expected);
    int otherPans = 0;
    for (std::size_t i = from; i < rig.trace.calls.size(); ++i) {
      const SoundCall& call = rig.trace.calls[i];
      otherPans += call.op == "SetPan" && call.sound != "careng" && call.sound != "orn";
    }
    EXPECT_EQ(otherPans, 0);
  }
}

TEST(TurnCalls, GradeEveryTurnOfEveryTrackAsWorkedByHand) {
  // At 200 a turn is long beyond 10000 units and the next turn comes within
  // 2 s when fewer than 4000 units of straight lie between.
  const Words R = {"tcright"}, L = {"tcleft"};
  const std::map<std::string, std::map<int, Words>> kAt200 = {
      {"varnel",
       {{1, {"tcright", "tcturn"}},
        {3, {"tcright", "tcsharp", "tcthenr"}},  // 3800 of straight to the next
        {5, {"tcright", "tcsharp"}},
        {7, {"tcleft", "tcturn"}},
        {9, {"tcleft", "tcturn"}},
        {11, {"tcright", "tcsharp", "tcthenr"}},  // 3200 of straight
        {13, {"tcright", "tcsharp"}},
        {15, {"tcright", "tcturn"}}}},
      {"zarin",
       {{1, {"tcright", "tcturn"}},
        {3, {"tcleft", "tcturn"}},  // 4200 of straight after: 2.1 s
        {5, {"tcright", "tcgentle", "tclong"}},
        {7, {"tcright", "tcsharp"}},
        {9, {"tcleft", "tcsharp", "tcthenr"}},
        {11, {"tcright", "tcsharp"}},
        {13, {"tcright", "tcturn"}}}},
      {"korvo",
       {{1, {"tcright", "tcturn", "tclong", "tcthenl"}},
        {2, {"tcleft", "tcturn", "tcthenr"}},
        {3, {"tcright", "tcturn", "tclong", "tcthenl"}},
        {4, {"tcleft", "tcturn", "tclong", "tcthenr"}},
        {5, {"tcright", "tcturn", "tclong", "tcthenl"}},
        {6, {"tcleft", "tcturn", "tcthenr"}},
        {7, {"tcright", "tcturn", "tclong"}}}},
      {"borel",
       {{1, {"tcleft", "tcgentle", "tclong"}},
        {3, {"tcleft", "tcgentle"}},
        {5, {"tcleft", "tcgentle"}}}},
      {"wexa", {{1, {"tcleft", "tcgentle", "tclong"}}, {3, {"tcleft", "tcgentle", "tclong"}}}},
  };
  for (const auto& [program, calls] : kAt200) {
    const Course& course = TrackOf(program).course;
    std::map<int, Words> made;
    for (std::size_t i = 0; i < course.size(); ++i) {
      const auto& warning = course[i].warning;
      if (!warning) continue;
      const int segment = static_cast<int>(i) + 1;
      made[segment] = TurnCallWords(course, segment, 200.0);
      // The call names the side the warning sounds from.
      ASSERT_FALSE(made[segment].empty()) << program << segment;
      EXPECT_EQ(made[segment].front(), warning->side == Side::kRight ? R.front() : L.front())
          << program << " " << segment;
    }
    EXPECT_EQ(made, calls) << program;
  }
}

TEST(TurnCalls, LongAndThenDependOnTheSpeedAtTheWarning) {
  const Course& korvo = TrackOf("korvo").course;
  const Course& zarin = TrackOf("zarin").course;
  const Course& varnel = TrackOf("varnel").course;
  const struct {
    const Course& course;
    int segment;
    double speed;
    Words words;
  } kCases[] = {
      // korvo's turn 3 is 6500 long: 5 s at 130 is not more than 5 s.
      {korvo, 2, 130, {"tcleft", "tcturn", "tcthenr"}},
      {korvo, 2, 129, {"tcleft", "tcturn", "tclong", "tcthenr"}},
      // zarin's straight 11 of 2700 lies between two turns: 2 s at 135.
      {zarin, 9, 135, {"tcleft", "tcsharp"}},
      {zarin, 9, 136, {"tcleft", "tcsharp", "tcthenr"}},
      {zarin, 3, 211, {"tcleft", "tcturn", "tcthenr"}},
      // Crawling, every turn is long and no straight is short.
      {varnel, 3, 1, {"tcright", "tcsharp", "tclong"}},
      // No turn follows the last segment.
      {varnel, 16, 200, {}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(TurnCallWords(c.course, c.segment, c.speed), c.words) << c.segment << " " << c.speed;
  }
  EXPECT_EQ(GradeOfTurn(0.99), TurnGrade::kGentle);
  EXPECT_EQ(GradeOfTurn(-1.0), TurnGrade::kTurn);
  EXPECT_EQ(GradeOfTurn(1.39), TurnGrade::kTurn);
  EXPECT_EQ(GradeOfTurn(-1.4), TurnGrade::kSharp);
}

// A straight warning of a sharp right turn at `point`, a short straight and
// a left turn, then the short straight's warning of a gentle left turn.
TrackDefinition CallsTrack(int point) {
  using namespace course_rows;
  return testing::FixtureTrack({
      Row(kStraight, 0, kFlat, 20, Warn(1, "warn1", kRight, point), kNo, kContinue, kKeep),
      Row(kTurn, -1.5, kFlat, 8, kNoWarning, kYes, kEnd, kKeep),
      Row(kStraight, 0, kFlat, 4, Warn(2, "warn2", kLeft, 1), kNo, kContinue, kKeep),
      Row(kTurn, 0.5, kFlat, 2, kNoWarning, kYes, kEnd, kKeep),
      Row(kStraight, 0, kFlat, 20, kNoWarning, kNo, kContinue, kKeep),
  });
}

struct Start {
  std::string sound;
  double at;
};

std::vector<Start> StartsOf(const RaceRig& rig, const std::vector<std::string>& sounds) {
  std::vector<Start> starts;
  for (const auto& call : rig.trace.calls) {
    if (call.op != "PlayOnce") continue;
    for (const auto& s : sounds) {
      if (call.sound == s) starts.push_back({s, call.at});
    }
  }
  return starts;
}

TEST(TurnCalls, StartWithTheWarningWordByWordAndSayTheRestOnlyIfItEndsBeforeTheTurn) {
  const struct {
    int point;
    std::vector<std::string> heard;
  } kCases[] = {
      // Warned with 10 ticks to go: 1 s for "right" and "sharp" (each on
      // its own tick, 0.3 s) and "then left" (0.25 s).
      {10, {"warn1", "tcright", "tcsharp", "tcthenl", "warn2", "tcleft", "tcgentle"}},
      // 6 ticks to go: "then left" would end in the turn. The second call
      // has 3 ticks, too few even for its side and grade: they are said.
      {14, {"warn1", "tcright", "tcsharp", "warn2", "tcleft", "tcgentle"}},
  };
  for (const auto& c : kCases) {
    const TrackDefinition track = CallsTrack(c.point);
    RaceRig rig(track);
    // Stand-in words of known length: 0.25 s each at the speech rate.
    for (const char* word : {"tcright", "tcleft", "tcsharp", "tcgentle", "tcturn", "tcthenl"}) {
      testing::WriteTone(rig.folder.Path(), std::string(word) + ".wav", 11025, 2756, 440);
    }
    rig.form.assists.turnCalls = true;
    rig.desktop.OnYield([&rig] { rig.keys.brakePressed = true; });  // one unit a tick
    const std::size_t from = rig.Mark();
    EXPECT_EQ(RaceLoop(rig.form), RaceEndKind::kFinished);

    const auto starts =
        StartsOf(rig, {"warn1", "tcright", "tcsharp", "tcthenl", "warn2", "tcleft", "tcgentle"});
    std::vector<std::string> order;
    for (const auto& s : starts) order.push_back(s.sound);
    ASSERT_EQ(order, c.heard) << c.point;
    // The call starts with the warning; each word on the tick after the
    // one before has ended.
    EXPECT_NEAR(starts[1].at, starts[0].at, 1e-9);
    EXPECT_NEAR(starts[2].at - starts[1].at, 0.3, 1e-6);
    // Every tick still began with its pause unit: 20 + 8 + 4 + 2 + 20 units
    // of distance at one a tick, and a tick more to end each straight.
    EXPECT_EQ(rig.heard.Pauses(from), 21 + 8 + 5 + 2 + 21) << c.point;
  }
}

TEST(TurnCalls, ANewCallSilencesTheOneStillSpoken) {
  using namespace course_rows;
  const TrackDefinition track = testing::FixtureTrack({
      Row(kStraight, 0, kFlat, 10, Warn(1, "warn1", kRight, 5), kNo, kContinue, kKeep),
      Row(kTurn, -1.0, kFlat, 3, Warn(2, "warn2", kLeft, 1), kNo, kContinue, kKeep),
      Row(kTurn, 1.0, kFlat, 40, kNoWarning, kNo, kContinue, kKeep),
  });
  RaceRig rig(track);
  // Long words: the first call is still on its first word when the second comes.
  for (const char* word : {"tcright", "tcleft", "tcturn", "tcthenl", "tcthenr"}) {
    testing::WriteTone(rig.folder.Path(), std::string(word) + ".wav", 11025, 11025, 440);
  }
  rig.form.assists.turnCalls = true;
  rig.desktop.OnYield([&rig] { rig.keys.brakePressed = true; });
  RaceLoop(rig.form);
  const auto starts = StartsOf(rig, {"tcright", "tcleft", "tcturn", "tcthenl"});
  std::vector<std::string> order;
  for (const auto& s : starts) order.push_back(s.sound);
  // "right" is cut by the second call, whose words all follow; the first
  // call's "turn" and "then left" never come.
  EXPECT_EQ(order, (std::vector<std::string>{"tcright", "tcleft", "tcturn"}));
  EXPECT_EQ(rig.heard.Values("StopBuffer", "tcright").size(), 1u);
}

TEST(EdgeWarning, TicksFasterTowardsTheEdgeOnItsSide) {
  const struct {
    double lane;
    SpeakerOrientation orientation;
    int period;     // pause units between ticks
    int ticksIn12;  // edge ticks heard in 12 race ticks
    std::int64_t pan;
  } kCases[] = {
      {30.0, SpeakerOrientation::kAsExpected, 0, 0, 0},
      {19.0, SpeakerOrientation::kAsExpected, 0, 0, 0},  // 4 units in: not yet
      {18.5, SpeakerOrientation::kAsExpected, 4, 3, -9999},
      {17.5, SpeakerOrientation::kAsExpected, 3, 4, -9999},
      {16.5, SpeakerOrientation::kAsExpected, 2, 6, -9999},
      {15.5, SpeakerOrientation::kAsExpected, 1, 12, -9999},
      {15.0, SpeakerOrientation::kAsExpected, 0, 0, 0},  // on the edge: the rumble
      {12.0, SpeakerOrientation::kAsExpected, 0, 0, 0},
      {41.1, SpeakerOrientation::kAsExpected, 4, 3, 9999},
      {44.9, SpeakerOrientation::kAsExpected, 1, 12, 9999},
      {44.9, SpeakerOrientation::kSwapped, 1, 12, -9999},
      {16.5, SpeakerOrientation::kSwapped, 2, 6, 9999},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(EdgeTickPeriod(c.lane), c.period) << c.lane;
    RaceRig rig;
    rig.form.assists.edgeWarn = true;
    rig.form.playback.speakerOrientation = c.orientation;
    const std::size_t from = rig.Mark();
    for (int i = 0; i < 12; ++i) {
      rig.Tick();
      rig.state().lanePosition = c.lane;
      AssistsAfterTick(rig.form, 0);
    }
    EXPECT_EQ(rig.heard.Starts("edgetick", from), c.ticksIn12) << c.lane;
    for (const auto pan : rig.heard.Values("SetPan", "edgetick", from)) EXPECT_EQ(pan, c.pan);
  }
}

TEST(EdgeWarning, StartsAtOnceOnComingNearAndStopsOnTheEdge) {
  RaceRig rig;
  rig.form.assists.edgeWarn = true;
  std::vector<int> heardInTick;
  // Drifting left one unit a tick from the middle to beyond the edge.
  for (double lane = 22.0; lane >= 12.0; lane -= 1.0) {
    const std::size_t from = rig.Mark();
    rig.Tick();
    rig.state().lanePosition = lane;
    AssistsAfterTick(rig.form, 0);
    heardInTick.push_back(rig.heard.Starts("edgetick", from));
  }
  // 22 21 20 19 | 18 (first) 17 16 (2 units) 15 is the edge.
  EXPECT_EQ(heardInTick, (std::vector<int>{0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0}));
}

TEST(Assists, OffMakeNoCall) {
  RaceRig rig(TrackOf("korvo"));
  rig.Cruise(150);
  const std::size_t from = rig.Mark();
  for (const double lane : {30.0, 16.0, 44.0}) {
    rig.state().lanePosition = lane;
    AssistsAfterTick(rig.form, 1);
  }
  EXPECT_EQ(rig.Mark(), from);
}

}  // namespace
}  // namespace velo

namespace velo {
namespace {

TEST(Assists, PreviewsDemonstrateEachAssistAndReturn) {
  RaceRig rig;
  Playback& p = rig.form.playback;

  std::size_t from = rig.Mark();
  PreviewAssist(p, Assist::kLaneCue);
  // A second engine slides from the middle to the left edge, to the right
  // edge and back to the middle, then stops.
  const auto pans = rig.heard.Values("SetPan", "careng", from);
  ASSERT_EQ(pans.size(), 61u);
  EXPECT_EQ(pans[0], 0);
  EXPECT_EQ(pans[20], -9999);
  EXPECT_EQ(pans[40], 9999);
  EXPECT_EQ(pans[60], 0);
  EXPECT_EQ(rig.heard.Values("StopBuffer", "careng", from).size(), 1u);

  from = rig.Mark();
  PreviewAssist(p, Assist::kTurnCalls);
  EXPECT_EQ(rig.heard.Sounds(from), (std::vector<std::string>{"tcright", "tcsharp", "tcthenl"}));

  from = rig.Mark();
  const double before = rig.desktop.Elapsed();
  PreviewAssist(p, Assist::kEdgeWarn);
  // Seven ticks closing in on each edge, on its side, faster as they near it.
  const auto tickPans = rig.heard.Values("SetPan", "edgetick", from);
  ASSERT_EQ(tickPans.size(), 14u);
  EXPECT_EQ(tickPans.front(), -9999);
  EXPECT_EQ(tickPans.back(), 9999);
  EXPECT_GT(rig.desktop.Elapsed() - before, 2.0);
}

}  // namespace
}  // namespace velo
