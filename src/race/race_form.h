#pragma once

#include <array>

#include "audio/playback.h"
#include "desktop/chance.h"
#include "race/assist_settings.h"
#include "race/rumble.h"
#include "race/track.h"

namespace velo {

// The road, across: 0 and 60 are beyond the edges, where the car crashes;
// 15 and 45 are the edges, where it rumbles and slows; 30 is the middle.
inline constexpr double kCrashLeft = 0.0;
inline constexpr double kLeftEdge = 15.0;
inline constexpr double kMiddle = 30.0;
inline constexpr double kRightEdge = 45.0;
inline constexpr double kCrashRight = 60.0;

// The engine's pitch, the playback rate of its loop: it idles at this rate
// and climbs with the speed, more steeply in low gear.
inline constexpr double kIdleEngineFrequency = 11000.0;

enum class Gear { kLow = 1, kHigh = 2 };

// The engine's pitch at a speed in a gear: 590 Hz a unit of speed above the
// idle in low gear, 295 in high gear.
constexpr double EngineFrequency(double speed, Gear gear) {
  return kIdleEngineFrequency + (gear == Gear::kLow ? 590.0 : 295.0) * speed;
}

// One opponent car (car 2 or car 3): a small state machine stepped once per
// driving step.
struct OpponentCar {
  enum class State { kArm = 1, kWait, kStart, kDrive, kFade, kDone };
  // The half of the road the car drives in.
  enum class Lane { kNone = 0, kLeft = 1, kRight = 2 };

  State carState = State::kArm;
  Lane laneSide = Lane::kNone;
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
  double lanePosition = kMiddle;
  double engineFrequency = kIdleEngineFrequency;
  Gear gear = Gear::kLow;  // the key handler changes it

  int speedCallHold = 0;
  std::array<bool, kSpeedMilestones> speedCalled{};
  std::array<bool, kMaxWarnings> warningGiven{};
  int currentSegment = 1;  // from 1; the segment whose tick runs next

  bool crashPending = false;
  int upshiftCount = 0;  // -1 after a crash in high gear: two up-shifts are then free
  double highGearAcceleration = 0.0;
  bool accelerationBlocked = false;
  bool steerLeftHeld = false;
  bool steerRightHeld = false;

  int carsPassed = 0;
  std::array<OpponentCar, 2> cars{};  // car 2, car 3

  double raceStartTime = 0.0;  // timer reading when the race clock started
};

// Set by the key handler at any time and used up by the driving step. They
// belong to the program, not to a race: a press made between races is still
// pending when the next race starts.
struct RaceKeys {
  bool brakePressed = false;
  bool steerLeftPressed = false;
  bool steerRightPressed = false;
  bool upshiftPending = false;
};

// The sounds a race keeps loaded from start-up to the end (the spacer, the
// pause unit, is kept by the playback).
struct KeptBuffers {
  BufferId orn = 0;  // the edge sound
  BufferId car2eng = 0;
  BufferId car3eng = 0;
  BufferId careng = 0;  // the player's engine
  BufferId skid = 0;    // the skid loop
};

// One race of a race program: its sound control's playback, the kept
// buffers, the race state, the program's key flags, chance and the track.
// Built anew for every race.
struct RaceForm {
  RaceForm(Desktop& desktop, SoundControl& sound, const TrackDefinition& t, RaceKeys& k)
      : playback(desktop, sound), track(t), keys(k) {}

  Playback playback;
  const TrackDefinition& track;
  RaceKeys& keys;
  KeptBuffers kept;
  RaceState state;
  Chance chance;
  AssistSettings assists;
  AssistState assistState;
  RumbleSettings rumble;
  RumbleFeel feel;
};

// What a race program does once a race is over.
enum class AfterRace { kRaceAgain, kToLauncher, kEnd };

}  // namespace velo
