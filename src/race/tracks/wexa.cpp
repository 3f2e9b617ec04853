#include "race/tracks/course_rows.h"
#include "race/tracks/tracks.h"

namespace velo {
namespace {

// An oval: two long straights and two turns to the left; opponents come
// after one to five seconds.
Course WexaCourse() {
  using namespace course_rows;
  // clang-format off
  //  kind      drift  change  length  warning: flag, sound, side, point  endturn resume hold
  return {
    Row(kStraight,    0, kFlat,  30000, Warn(1, "warn8", kLeft,  28400),  kNo,  kContinue, kKeep),
    Row(kTurn,      0.3, kFlat,  18000, kNoWarning,                       kYes, kEnd,      kKeep),
    Row(kStraight,    0, kFlat,  30000, Warn(2, "warn3", kLeft,  28400),  kNo,  kContinue, kKeep),
    Row(kTurn,      0.3, kFlat,  18000, kNoWarning,                       kNo,  kEnd,      kKeep),
  };
  // clang-format on
}

}  // namespace

const TrackDefinition& WexaTrack() {
  static const TrackDefinition track{
      .programName = "wexa",
      .titleLine = " Wexa Oval      By Tobe Verrin ",
      .nameSound = "wexa",
      .recordsFile = "wexa.rec",
      .opponentDelay = {5, 1},
      .showDistanceOnQuit = false,
      .course = WexaCourse(),
  };
  return track;
}

}  // namespace velo
