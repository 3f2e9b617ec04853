#include "race/tracks/courses.h"

namespace velo {

// Three turns, all to the left.
Course BorelCourse() {
  using namespace course_rows;
  // clang-format off
  //  kind      drift  change  length  warning: flag, sound, side, point  endturn resume hold
  return {
    Row(kStraight,    0, kFlat,  30000, Warn(1, "warn8", kLeft,  28400),  kNo,  kContinue, kKeep),
    Row(kTurn,      0.3, kFlat,  18000, kNoWarning,                       kYes, kEnd,      kKeep),
    Row(kStraight,    0, kFlat,  30000, Warn(2, "warn2", kLeft,  28600),  kNo,  kContinue, kKeep),
    Row(kTurn,      0.5, kFlat,   9000, kNoWarning,                       kYes, kEnd,      kKeep),
    Row(kStraight,    0, kFlat,   4800, Warn(3, "warn3", kLeft,   3000),  kNo,  kContinue, kKeep),
    Row(kTurn,      0.5, kFlat,   9000, kNoWarning,                       kNo,  kEnd,      kKeep),
  };
  // clang-format on
}

}  // namespace velo
