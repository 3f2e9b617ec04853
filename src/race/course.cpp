#include "race/course.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "audio/sound_names.h"
#include "race/assists.h"
#include "race/crash.h"
#include "race/drive_step.h"
#include "race/race_end.h"

namespace velo {
namespace {

void ApplySegmentEffect(RaceState& s, const Segment& segment) {
  if (segment.kind == SegmentKind::kTurn) s.lanePosition += segment.drift;
  if (segment.speedChange == SpeedChange::kNone) return;
  if (segment.speedChange == SpeedChange::kGain) {
    s.speed += 0.2;
  } else {
    s.speed -= s.speed / 132.0;
  }
  UpdateEngineFrequency(s);
}

// Tested before the end, so a tick that passes both the warning point and the
// segment's end still sounds the warning. Returns the warning's buffer when
// it sounded, else 0.
BufferId TurnWarningCheck(RaceForm& f, const Segment& segment) {
  if (!segment.warning) return 0;
  const TurnWarning& warning = *segment.warning;
  bool& given = f.state.warningGiven[static_cast<std::size_t>(warning.flag - 1)];
  if (given || f.state.segmentDistance <= warning.point) return 0;
  given = true;
  return PlayPanned(f.playback, std::string(warning.sound), warning.side);
}

bool SegmentDone(const Segment& segment, double distance) {
  return segment.kind == SegmentKind::kStraight ? distance > segment.length
                                                : distance >= segment.length;
}

void EndSegment(RaceForm& f, const Segment& segment, bool endturn, int next) {
  if (endturn) PlaySound(f.playback, sound::kTurnEnd);
  f.state.segmentDistance = 0.0;
  if (segment.holdOnEnd) f.state.speedCallHold = *segment.holdOnEnd;
  f.state.currentSegment = next;
}

}  // namespace

RaceEndKind RaceLoop(RaceForm& form) {
  RaceState& s = form.state;
  const Course& course = form.track.course;
  const int segments = static_cast<int>(course.size());
  for (;;) {
    s.currentSegment = 1;
    while (s.currentSegment <= segments) {
      const Segment& segment = course[static_cast<std::size_t>(s.currentSegment - 1)];
      const bool first = s.currentSegment == 1;
      Pause(form.playback, 1);
      ApplySegmentEffect(s, segment);
      if (DriveStep(form) == DriveOutcome::kAbandoned) return RaceEndKind::kAbandoned;
      if (!first) s.segmentDistance += s.speed;
      if (s.crashPending) {
        CrashSequence(form);
        if (segment.resumption == Resumption::kEnd) {
          EndSegment(form, segment, segment.endturn, s.currentSegment + 1);
          continue;
        }
        if (segment.resumption == Resumption::kEndAndGoTo) {
          EndSegment(form, segment, true, segment.resumeAt);
          continue;
        }
      }
      // The first segment counts its distance after the crash test, so the
      // tick of a crash there adds nothing (the crash left the speed at 0).
      if (first) s.segmentDistance += s.speed;
      AssistsAfterTick(form, TurnWarningCheck(form, segment));
      if (SegmentDone(segment, s.segmentDistance)) {
        EndSegment(form, segment, segment.endturn, s.currentSegment + 1);
      }
    }
    if (LapEnd(form)) return RaceEndKind::kFinished;
  }
}

}  // namespace velo
