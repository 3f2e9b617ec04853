#pragma once

// The courses of the five tracks, each written as the rows of a table, one
// segment a line, in the column order: kind, drift, speed change, length,
// warning, endturn, resumption, holdOnEnd (kKeep leaves speedCallHold alone).

#include <optional>

#include "race/track.h"

namespace velo::course_rows {

inline constexpr SegmentKind kStraight = SegmentKind::kStraight;
inline constexpr SegmentKind kTurn = SegmentKind::kTurn;
inline constexpr SpeedChange kFlat = SpeedChange::kNone;
inline constexpr SpeedChange kGain = SpeedChange::kGain;
inline constexpr SpeedChange kDecay = SpeedChange::kDecay;
inline constexpr Side kLeft = Side::kLeft;
inline constexpr Side kRight = Side::kRight;
inline constexpr bool kYes = true;
inline constexpr bool kNo = false;
inline constexpr std::optional<TurnWarning> kNoWarning;
inline constexpr std::optional<int> kKeep;

struct Resume {
  Resumption how;
  int to = 0;
};
inline constexpr Resume kContinue{Resumption::kContinue};
inline constexpr Resume kEnd{Resumption::kEnd};
// Ends the segment and goes on at `segment` instead of the next one.
constexpr Resume GoTo(int segment) {
  return {Resumption::kEndAndGoTo, segment};
}

constexpr TurnWarning Warn(int flag, std::string_view sound, Side side, int point) {
  return {flag, sound, side, point};
}

inline Segment Row(SegmentKind kind, double drift, SpeedChange change, int length,
                   std::optional<TurnWarning> warning, bool endturn, Resume resume,
                   std::optional<int> holdOnEnd) {
  return {kind, drift, change, length, warning, endturn, resume.how, resume.to, holdOnEnd};
}

}  // namespace velo::course_rows

namespace velo {

Course ZarinCourse();
Course VarnelCourse();
Course KorvoCourse();
Course WexaCourse();
Course BorelCourse();

}  // namespace velo
