#include "race/opponents.h"

#include <cmath>

#include "desktop/clock.h"

namespace velo {
namespace {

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
  car.laneSide = f.chance.Whole(2, 1);
  // Never in the lane the other car already holds.
  if (other.laneSide == 1) {
    car.laneSide = 2;
  } else if (other.laneSide == 2) {
    car.laneSide = 1;
  }
  car.lateralPosition = car.laneSide == 1 ? 22.5 : 37.5;
  car.distanceAhead = kFarthest;
  car.carState = 2;
}

void Drive(RaceForm& f, OpponentCar& car, int which) {
  RaceState& s = f.state;
  SoundControl& sound = f.playback.sound;
  const BufferId engine = EngineOf(f, which);
  const int carSpeed = f.chance.Whole(5, kTraits[which].speedBase);
  // The pan follows the lateral gap alone; the speaker orientation is not
  // applied to it.
  sound.SetPan(engine, SoundInt(111.0 * (car.lateralPosition - s.lanePosition)));
  car.distanceAhead -= s.speed - carSpeed;
  if (car.distanceAhead > kFarthest) {
    car.distanceAhead = kFarthest;
    sound.SetVolume(engine, kSilent);
    return;
  }
  sound.SetVolume(engine, SoundInt(-5.0 * car.distanceAhead));
  sound.SetFrequency(engine, SoundInt(kTraits[which].baseFrequency + f.chance.Whole(500, -250)));
  if (car.distanceAhead < 0.0) {
    car.carState = 5;
  } else if (car.distanceAhead <= 7.0 && std::abs(s.lanePosition - car.lateralPosition) < 5.0) {
    s.crashPending = true;
    car.carState = 1;
  }
}

}  // namespace

double RaceClock(RaceForm& form) {
  const double start = form.state.raceStartTime;
  return start + TimerElapsed(start, form.playback.desktop.Timer());
}

void StepOpponent(RaceForm& form, int which) {
  OpponentCar& car = form.state.cars[which];
  const OpponentCar& other = form.state.cars[1 - which];
  SoundControl& sound = form.playback.sound;
  const BufferId engine = EngineOf(form, which);
  switch (car.carState) {
    case 1:
      Arm(form, car, other);
      break;
    case 2:
      if (RaceClock(form) > car.dueTime) car.carState = 3;
      break;
    case 3:
      sound.SetVolume(engine, kSilent);
      sound.PlayLooping(engine);
      sound.SetFrequency(engine, SoundInt(kTraits[which].startFrequency));
      car.carState = 4;
      break;
    case 4:
      Drive(form, car, which);
      break;
    case 5:
      car.fadeVolume -= 250.0;
      sound.SetVolume(engine, SoundInt(car.fadeVolume));
      if (car.fadeVolume <= -2000.0) car.carState = 6;
      break;
    case 6:
      sound.StopBuffer(engine);
      car.carState = 1;
      car.laneSide = 0;
      ++form.state.carsPassed;
      break;
    default:
      break;
  }
}

}  // namespace velo
