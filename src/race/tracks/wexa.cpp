#include "race/tracks/courses.h"

namespace velo {

// An oval: two long straights and two turns to the left.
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

}  // namespace velo
