#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "audio/playback.h"

namespace velo {

enum class SegmentKind { kStraight, kTurn };

// A change of speed at the start of every tick of a segment: the hill of a
// course pulls the car up one straight and holds it back on another.
enum class SpeedChange { kNone, kGain, kDecay };

// How a segment goes on after a crash in it.
enum class Resumption { kContinue, kEnd, kEndAndGoTo };

// A turn warning, sounded once per lap in the segment just before the turn,
// on the side the turn bends towards.
struct TurnWarning {
  int flag = 0;  // 1..8, in lap order
  std::string_view sound;
  Side side = Side::kLeft;  // before the speaker orientation is applied
  int point = 0;            // sounds once segmentDistance is past this
};

struct Segment {
  SegmentKind kind = SegmentKind::kStraight;
  // Added to lanePosition at the start of every tick; a turn pushes the car
  // towards the outside of its bend (negative: towards the left edge).
  double drift = 0.0;
  SpeedChange speedChange = SpeedChange::kNone;
  // A straight ends once segmentDistance is past its length, a turn once it
  // reaches it.
  int length = 0;
  std::optional<TurnWarning> warning;
  bool endturn = false;
  Resumption resumption = Resumption::kContinue;
  int resumeAt = 0;  // the segment (from 1) that kEndAndGoTo goes to
  // What speedCallHold becomes when the segment ends; empty leaves it alone.
  std::optional<int> holdOnEnd;
};

using Course = std::vector<Segment>;

// How long an opponent waits before it comes: Whole(span, base) seconds.
struct OpponentDelay {
  int span = 0;
  int base = 0;
};

// Everything that sets one race program apart from the others.
struct TrackDefinition {
  std::string_view programName;
  std::string_view titleLine;
  std::string_view nameSound;
  std::string_view recordsFile;
  OpponentDelay opponentDelay;
  // When the race is left with Escape, the window shows how far the car had
  // come into its segment instead of the title line.
  bool showDistanceOnQuit = false;
  Course course;
};

}  // namespace velo
