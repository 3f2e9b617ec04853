#include "race/tracks/courses.h"

namespace velo {

// After the opening straight every segment is a turn carrying the warning for
// the turn after it; a crash never cuts a segment short, and only the lap end
// says "endturn".
Course KorvoCourse() {
  using namespace course_rows;
  // clang-format off
  //  kind      drift  change  length  warning: flag, sound, side, point  endturn resume hold
  return {
    Row(kStraight,    0, kFlat,  24000, Warn(1, "warn1", kRight, 22000),  kNo,  kContinue, kKeep),
    Row(kTurn,       -1, kFlat,  13000, Warn(2, "warn2", kLeft,  12000),  kNo,  kContinue, kKeep),
    Row(kTurn,        1, kFlat,   6500, Warn(3, "warn3", kRight,  5000),  kNo,  kContinue, kKeep),
    Row(kTurn,       -1, kFlat,  13000, Warn(4, "warn4", kLeft,   9500),  kNo,  kContinue, kKeep),
    Row(kTurn,        1, kFlat,  13000, Warn(5, "warn5", kRight, 12000),  kNo,  kContinue, kKeep),
    Row(kTurn,       -1, kFlat,  13000, Warn(6, "warn6", kLeft,  12000),  kNo,  kContinue, kKeep),
    Row(kTurn,        1, kFlat,   7500, Warn(7, "warn7", kRight,  6500),  kNo,  kContinue, kKeep),
    Row(kTurn,       -1, kFlat,  13000, kNoWarning,                       kNo,  kContinue, kKeep),
  };
  // clang-format on
}

}  // namespace velo
