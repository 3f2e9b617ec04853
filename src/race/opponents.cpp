/*
 * Runs an opponent car through a repeating cycle, one state per call: each case does its work and
 * may set the state that the next call acts on. The player and the car meet only through the gap
 * ahead and the lateral distance, which also set the engine's volume and pan. A collision is
 * merely flagged here; the race loop plays the crash after the driving step, and that re-arms both
 * cars and frees their lanes.
 */
#include "race/opponents.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "desktop/clock.h"

namespace velo {
namespace {

using State = OpponentCar::State;
using Lane = OpponentCar::Lane;

struct CarTraits {
  int speedBase;  // the car's speed is this plus 0..4, drawn every step
  double startFrequency;
  double baseFrequency;
};

constexpr CarTraits kTraits[2] = {{196, 80000.0, 79749.0}, {193, 25000.0, 24749.0}};

constexpr double kFarthest = 400.0;
constexpr std::int32_t kSilent = -9999;

BufferId EngineOf(const RaceForm& form, int car) {
  return car == 0 ? form.kept.car2eng : form.kept.car3eng;
}

void Arm(RaceForm& f, OpponentCar& car, const OpponentCar& other) {
  const OpponentDelay delay = f.track.opponentDelay;
  const int seconds = f.chance.Whole(delay.span, delay.base);
  car.fadeVolume = 0.0;
  car.dueTime = RaceClock(f) + seconds;
  // This draw stands only while the other car holds no lane.
  car.laneSide = f.chance.Whole(2, 1) == 1 ? Lane::kLeft : Lane::kRight;
  // Never in the lane the other car already holds.
  if (other.laneSide == Lane::kLeft) {
    car.laneSide = Lane::kRight;
  } else if (other.laneSide == Lane::kRight) {
    car.laneSide = Lane::kLeft;
  }
  // The middle of its half of the road, between an edge and the middle.
  car.lateralPosition =
      car.laneSide == Lane::kLeft ? (kLeftEdge + kMiddle) / 2 : (kMiddle + kRightEdge) / 2;
  car.distanceAhead = kFarthest;
  car.carState = State::kWait;
}

void Drive(RaceForm& f, OpponentCar& car, int which) {
  RaceState& s = f.state;
  SoundControl& sound = f.playback.sound;
  const BufferId engine = EngineOf(f, which);
  const int carSpeed = f.chance.Whole(5, kTraits[which].speedBase);
  // The pan follows the lateral gap alone; the speaker orientation is not
  // applied to it.
  sound.SetPan(engine, SoundInt(111.0 * (car.lateralPosition - s.lanePosition)));
  // At speed 202 against 198 the gap shrinks by 4; a slower player lets it grow again, up to the
  // cap.
  car.distanceAhead -= s.speed - carSpeed;
  if (car.distanceAhead > kFarthest) {
    car.distanceAhead = kFarthest;
    sound.SetVolume(engine, kSilent);
    return;
  }
  // A gap of 400 gives -2000, 100 gives -500 and 0 gives full volume, where the fade takes over.
  sound.SetVolume(engine, SoundInt(-5.0 * car.distanceAhead));
  sound.SetFrequency(engine, SoundInt(kTraits[which].baseFrequency + f.chance.Whole(500, -250)));
  if (car.distanceAhead < 0.0) {
    car.carState = State::kFade;
  } else if (car.distanceAhead <= 7.0 && std::abs(s.lanePosition - car.lateralPosition) < 5.0) {
    s.crashPending = true;
    car.carState = State::kArm;
  }
}

}  // namespace

double RaceClock(RaceForm& form) {
  const double start = form.state.raceStartTime;
  return start + TimerElapsed(start, form.playback.desktop.Timer());
}

// The index must be 0 or 1, since the other car is found as 1 - which.
void StepOpponent(RaceForm& form, int which) {
  OpponentCar& car = form.state.cars[which];
  const OpponentCar& other = form.state.cars[1 - which];
  SoundControl& sound = form.playback.sound;
  const BufferId engine = EngineOf(form, which);
  switch (car.carState) {
    case State::kArm:
      Arm(form, car, other);
      break;
    case State::kWait:
      if (RaceClock(form) > car.dueTime) car.carState = State::kStart;
      break;
    case State::kStart:
      // Silenced before the loop starts, so the engine isn't heard until the first driving step
      // sets its volume.
      sound.SetVolume(engine, kSilent);
      sound.PlayLooping(engine);
      sound.SetFrequency(engine, SoundInt(kTraits[which].startFrequency));
      car.carState = State::kDrive;
      break;
    case State::kDrive:
      Drive(form, car, which);
      break;
    case State::kFade:
      // Arming left this at 0, so the fade lasts eight steps.
      car.fadeVolume -= 250.0;
      sound.SetVolume(engine, SoundInt(car.fadeVolume));
      if (car.fadeVolume <= -2000.0) car.carState = State::kDone;
      break;
    case State::kDone:
      sound.StopBuffer(engine);
      car.carState = State::kArm;
      car.laneSide = Lane::kNone;
      // Counted only here, so a crash during the fade loses the pass.
      ++form.state.carsPassed;
      break;
  }
}

}  // namespace velo
