#include <gtest/gtest.h>

#include <set>

#include "race/tracks/tracks.h"

namespace velo {
namespace {

TEST(TrackTable, EachTrackHasItsIdentityAndSettings) {
  struct Row {
    const TrackDefinition& track;
    const char* program;
    const char* title;
    int delayFrom, delayTo;
    bool showDistance;
    std::size_t segments;
  };
  const Row rows[] = {
      {TrackOf("varnel"), "varnel", " Varnel hill top raceway      By Tobe Verrin ", 5, 14, false,
       16},
      {TrackOf("zarin"), "zarin", " Zarin Motor Speedway      By Tobe Verrin ", 5, 14, false, 14},
      {TrackOf("korvo"), "korvo", " Korvo River Speedway      By Tobe Verrin ", 5, 14, true, 8},
      {TrackOf("borel"), "borel", " Borel Leaf Tri-Oval      By Tobe Verrin ", 1, 5, false, 6},
      {TrackOf("wexa"), "wexa", " Wexa Oval      By Tobe Verrin ", 1, 5, false, 4},
  };
  for (const Row& r : rows) {
    const TrackDefinition& t = r.track;
    EXPECT_EQ(t.programName, r.program);
    EXPECT_EQ(t.titleLine, r.title);
    EXPECT_EQ(t.nameSound, r.program);
    EXPECT_EQ(t.recordsFile, std::string(r.program) + ".rec");
    // Whole(span, base) draws base .. base + span - 1.
    EXPECT_EQ(t.opponentDelay.base, r.delayFrom) << r.program;
    EXPECT_EQ(t.opponentDelay.base + t.opponentDelay.span - 1, r.delayTo) << r.program;
    EXPECT_EQ(t.showDistanceOnQuit, r.showDistance) << r.program;
    EXPECT_EQ(t.course.size(), r.segments) << r.program;
  }
}

TEST(TrackTable, EveryCourseKeepsTheRulesOfATrack) {
  for (const TrackDefinition& track : Tracks()) {
    const Course& course = track.course;
    const std::string name(track.programName);
    int flag = 0;
    for (std::size_t i = 0; i < course.size(); ++i) {
      const Segment& s = course[i];
      const std::string at = name + " " + std::to_string(i + 1);
      EXPECT_EQ(s.kind == SegmentKind::kTurn, s.drift != 0) << at;
      EXPECT_GT(s.length, 0) << at;
      if (s.warning) {
        EXPECT_EQ(s.warning->flag, ++flag) << at;  // numbered in lap order
        EXPECT_GE(s.length - s.warning->point, 1000) << at;
        // The turn after the warning bends towards the warning's side, its
        // drift pushing the other way.
        ASSERT_LT(i + 1, course.size()) << at;
        const Segment& turn = course[i + 1];
        EXPECT_EQ(turn.kind, SegmentKind::kTurn) << at;
        EXPECT_EQ(turn.drift < 0, s.warning->side == Side::kRight) << at;
      }
      if (s.kind == SegmentKind::kStraight && s.resumption != Resumption::kEndAndGoTo) {
        EXPECT_EQ(s.resumption, Resumption::kContinue) << at;
      }
    }
    EXPECT_LE(flag, 8) << name;
    EXPECT_FALSE(course.back().endturn) << name;  // the lap end says it
  }
}

TEST(TrackTable, TheTracksDifferWhereTheTableSaysSo) {
  // Warnings exactly 1000 before their segment's end.
  std::set<std::string> tight;
  // Crash rules other than "continue" on a straight or "end" on a turn, and
  // every holdOnEnd and speed change.
  std::set<std::string> special;
  for (const TrackDefinition& track : Tracks()) {
    for (std::size_t i = 0; i < track.course.size(); ++i) {
      const Segment& s = track.course[i];
      const std::string at = std::string(track.programName) + " " + std::to_string(i + 1);
      if (s.warning && s.length - s.warning->point == 1000) tight.insert(at);
      const Resumption usual =
          s.kind == SegmentKind::kStraight ? Resumption::kContinue : Resumption::kEnd;
      if (s.resumption != usual) {
        special.insert(at + (s.resumption == Resumption::kEndAndGoTo
                                 ? " to " + std::to_string(s.resumeAt)
                                 : " continue"));
      }
      if (s.holdOnEnd) special.insert(at + " hold " + std::to_string(*s.holdOnEnd));
      if (s.speedChange == SpeedChange::kGain) special.insert(at + " gain");
      if (s.speedChange == SpeedChange::kDecay) special.insert(at + " decay");
      if (s.endturn != (s.kind == SegmentKind::kTurn && i + 1 < track.course.size() &&
                        track.programName != "korvo")) {
        special.insert(at + " endturn");
      }
    }
  }
  EXPECT_EQ(tight,
            (std::set<std::string>{"varnel 11", "korvo 2", "korvo 5", "korvo 6", "korvo 7"}));
  EXPECT_EQ(special,
            (std::set<std::string>{"varnel 3 gain", "varnel 10 to 13", "varnel 11 to 13",
                                   "varnel 14 hold 1", "varnel 15 decay", "varnel 15 hold 0",
                                   "zarin 10 to 13", "zarin 11 to 13", "korvo 2 continue",
                                   "korvo 3 continue", "korvo 4 continue", "korvo 5 continue",
                                   "korvo 6 continue", "korvo 7 continue", "korvo 8 continue"}));
}

}  // namespace
}  // namespace velo
