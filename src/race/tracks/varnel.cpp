#include "race/tracks/courses.h"

namespace velo {

// Segments 3 and 15 are the hill: the car gains on the way up and loses 1/132
// of its speed a tick on the way down, where the speed callouts are held from
// the end of the turn before it (segment 14) to its own end.
Course VarnelCourse() {
  using namespace course_rows;
  // clang-format off
  //  kind      drift  change  length  warning: flag, sound, side, point  endturn resume hold
  return {
    Row(kStraight,    0, kFlat,  24000, Warn(1, "warn1", kRight, 22000),  kNo,  kContinue, kKeep),
    Row(kTurn,       -1, kFlat,   8000, kNoWarning,                       kYes, kEnd,      kKeep),
    Row(kStraight,    0, kGain,  12200, Warn(2, "warn2", kRight, 11000),  kNo,  kContinue, kKeep),
    Row(kTurn,     -1.4, kFlat,   6000, kNoWarning,                       kYes, kEnd,      kKeep),
    Row(kStraight,    0, kFlat,   3800, Warn(3, "warn3", kRight,  2000),  kNo,  kContinue, kKeep),
    Row(kTurn,     -1.4, kFlat,   6000, kNoWarning,                       kYes, kEnd,      kKeep),
    Row(kStraight,    0, kFlat,   7500, Warn(4, "warn8", kLeft,   5500),  kNo,  kContinue, kKeep),
    Row(kTurn,        1, kFlat,   8000, kNoWarning,                       kYes, kEnd,      kKeep),
    Row(kStraight,    0, kFlat,  16000, Warn(5, "warn4", kLeft,  11000),  kNo,  kContinue, kKeep),
    Row(kTurn,        1, kFlat,   8000, kNoWarning,                       kYes, GoTo(13),  kKeep),
    Row(kStraight,    0, kFlat,   6500, Warn(6, "warn5", kRight,  5500),  kNo,  GoTo(13),  kKeep),
    Row(kTurn,     -1.4, kFlat,   6000, kNoWarning,                       kYes, kEnd,      kKeep),
    Row(kStraight,    0, kFlat,   3200, Warn(7, "warn5", kRight,  2000),  kNo,  kContinue, kKeep),
    Row(kTurn,     -1.4, kFlat,   6000, kNoWarning,                       kYes, kEnd,      1),
    Row(kStraight,    0, kDecay, 12500, Warn(8, "warn7", kRight, 11000),  kNo,  kContinue, 0),
    Row(kTurn,       -1, kFlat,   8000, kNoWarning,                       kNo,  kEnd,      kKeep),
  };
  // clang-format on
}

}  // namespace velo
