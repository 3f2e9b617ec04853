#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "race/tracks/tracks.h"

namespace velo {
namespace {

// The title line is the name the track's name sound speaks (the sound
// pack's table of words, written apart from the game's code), between one
// blank and six blanks before the maker.
TEST(TrackTable, EachTitleSaysWhatItsNameSoundSpeaks) {
  std::map<std::string, std::string> spoken;
  std::ifstream table(std::filesystem::path(std::getenv("VELO7_SOURCE_DIR")) / "tools" /
                      "soundpack" / "speech.tsv");
  for (std::string line; std::getline(table, line);) {
    const auto tab = line.find('\t');
    if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
    const auto end = line.find('\t', tab + 1);
    spoken[line.substr(0, tab)] =
        line.substr(tab + 1, end == std::string::npos ? end : end - tab - 1);
  }
  ASSERT_FALSE(spoken.empty());
  for (const TrackDefinition& t : Tracks()) {
    const std::string program(t.programName);
    EXPECT_EQ(t.nameSound, program);
    EXPECT_EQ(t.recordsFile, program + ".rec");
    EXPECT_EQ(t.titleLine, " " + spoken.at(program) + "      By Tobe Verrin ") << program;
  }
}

// How many segments a lap has and how long it is, added up by hand from the
// track table: a segment lost, doubled or mistyped shows here.
TEST(TrackTable, EachLapHasItsSegmentsAndLength) {
  const struct {
    const char* program;
    std::size_t segments;
    int lapLength;
  } laps[] = {{"varnel", 16, 141700},
              {"zarin", 14, 135900},
              {"korvo", 8, 103000},
              {"borel", 6, 100800},
              {"wexa", 4, 96000}};
  for (const auto& lap : laps) {
    const TrackDefinition& t = TrackOf(lap.program);
    EXPECT_EQ(t.course.size(), lap.segments) << lap.program;
    int length = 0;
    for (const Segment& s : t.course) length += s.length;
    EXPECT_EQ(length, lap.lapLength) << lap.program;
  }
  // The launcher's menu offers them in this order.
  std::vector<std::string> order;
  for (const TrackDefinition& t : Tracks()) order.emplace_back(t.programName);
  EXPECT_EQ(order, (std::vector<std::string>{"zarin", "varnel", "korvo", "wexa", "borel"}));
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

// Every warning sounds at least 1000 before its segment's end, and exactly
// that in five places, where a fast car hears it only a few ticks early.
TEST(TrackTable, TheTightestWarningsAreWhereTheyShouldBe) {
  std::set<std::string> tight;
  for (const TrackDefinition& track : Tracks()) {
    for (std::size_t i = 0; i < track.course.size(); ++i) {
      const Segment& s = track.course[i];
      if (s.warning && s.length - s.warning->point == 1000) {
        tight.insert(std::string(track.programName) + " " + std::to_string(i + 1));
      }
    }
  }
  EXPECT_EQ(tight,
            (std::set<std::string>{"varnel 11", "korvo 2", "korvo 5", "korvo 6", "korvo 7"}));
}

}  // namespace
}  // namespace velo
