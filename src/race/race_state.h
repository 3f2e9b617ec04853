#pragma once

#include <array>

namespace velo {

// One opponent car (car 2 or car 3): a small state machine stepped once per
// driving step.
struct OpponentCar {
  // 1 arm, 2 wait, 3 start, 4 drive, 5 fade, 6 done.
  int carState = 1;
  // 0 none, 1 the left lane, 2 the right lane.
  int laneSide = 0;
  double lateralPosition = 0.0;  // on the scale of lanePosition
  double distanceAhead = 0.0;    // 400 is the farthest
  // When the car starts to drive, on the race clock (timer seconds counted on
  // past midnight, so a car due after midnight still comes).
  double dueTime = 0.0;
  double fadeVolume = 0.0;
};

inline constexpr int kSpeedMilestones = 8;  // 25, 50, ... 200
inline constexpr int kMaxWarnings = 8;

// Everything one race changes. A new race starts from these values; nothing
// of a finished race is carried into the next.
struct RaceState {
  int difficulty = 0;  // 1..3: how many opponents come (none, car 2, cars 2 and 3)
  int lapsToRace = 0;  // 1..9
  int lapNumber = 1;

  double speed = 0.0;  // course units per tick
  double segmentDistance = 0.0;
  // 30 is the middle; 15 and 45 are the edges, 0 and 60 crash.
  double lanePosition = 30.0;
  double engineFrequency = 11000.0;
  int gear = 1;  // 1 low, 2 high; the key handler changes it

  int speedCallHold = 0;
  std::array<bool, kSpeedMilestones> speedCalled{};
  std::array<bool, kMaxWarnings> warningGiven{};
  int currentSegment = 1;  // from 1; the segment whose tick runs next

  bool crashPending = false;
  int upshiftCount = 0;  // -1 after a crash in gear 2: two up-shifts are then free
  double highGearAcceleration = 0.0;
  bool accelerationBlocked = false;
  bool steerLeftHeld = false;
  bool steerRightHeld = false;

  int carsPassed = 0;
  std::array<OpponentCar, 2> cars{};  // car 2, car 3

  double raceStartTime = 0.0;  // timer reading when the race clock started
};

}  // namespace velo
