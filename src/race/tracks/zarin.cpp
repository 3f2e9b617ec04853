#include "race/tracks/courses.h"

namespace velo {

// A crash in segments 10 to 12 puts the car at the start of segment 13.
Course ZarinCourse() {
  using namespace course_rows;
  // clang-format off
  //  kind      drift  change  length  warning: flag, sound, side, point  endturn resume hold
  return {
    Row(kStraight,    0, kFlat,  24000, Warn(1, "warn1", kRight, 22000),  kNo,  kContinue, kKeep),
    Row(kTurn,       -1, kFlat,   8000, kNoWarning,                       kYes, kEnd,      kKeep),
    Row(kStraight,    0, kFlat,   6800, Warn(2, "warn2", kLeft,   5000),  kNo,  kContinue, kKeep),
    Row(kTurn,      1.2, kFlat,   6000, kNoWarning,                       kYes, kEnd,      kKeep),
    Row(kStraight,    0, kFlat,   4200, Warn(3, "warn3", kRight,  3000),  kNo,  kContinue, kKeep),
    Row(kTurn,     -0.7, kFlat,  15000, kNoWarning,                       kYes, kEnd,      kKeep),
    Row(kStraight,    0, kFlat,  31000, Warn(4, "warn4", kRight, 25000),  kNo,  kContinue, kKeep),
    Row(kTurn,     -1.5, kFlat,   8000, kNoWarning,                       kYes, kEnd,      kKeep),
    Row(kStraight,    0, kFlat,   7200, Warn(5, "warn5", kLeft,   6000),  kNo,  kContinue, kKeep),
    Row(kTurn,        2, kFlat,   3000, kNoWarning,                       kYes, GoTo(13),  kKeep),
    Row(kStraight,    0, kFlat,   2700, Warn(6, "warn6", kRight,  1500),  kNo,  GoTo(13),  kKeep),
    Row(kTurn,       -2, kFlat,   3000, kNoWarning,                       kYes, kEnd,      kKeep),
    Row(kStraight,    0, kFlat,   9000, Warn(7, "warn7", kRight,  6000),  kNo,  kContinue, kKeep),
    Row(kTurn,       -1, kFlat,   8000, kNoWarning,                       kNo,  kEnd,      kKeep),
  };
  // clang-format on
}

}  // namespace velo
