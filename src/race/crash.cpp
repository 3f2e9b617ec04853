#include "race/crash.h"

namespace velo {

void CrashSequence(RaceForm& form) {
  Playback& p = form.playback;
  RaceState& s = form.state;
  PlaySound(p, "ahhh");
  Pause(p, 4);
  p.sound.StopAll();
  PlayWait(p, "crash");
  Pause(p, 4);
  PlayWait(p, "explode");
  Pause(p, 4);
  PlayWait(p, "land");
  Pause(p, 2);
  PlayWait(p, "doh");
  Pause(p, 6);

  s.speed = 0.0;
  s.engineFrequency = 11000.0;
  // After a crash in high gear two up-shifts are free, in low gear one.
  s.upshiftCount = s.gear == 2 ? -1 : 0;
  form.keys.upshiftPending = false;
  p.sound.SetFrequency(form.kept.careng, 11000);
  // The car restarts on the edge (14 and 46, not 15 and 45), with the edge
  // sound: two presses of a steering key bring it back.
  if (s.lanePosition < 16.0) {
    s.lanePosition = 14.0;
  } else if (s.lanePosition > 44.0) {
    s.lanePosition = 46.0;
  }
  p.sound.PlayLooping(form.kept.careng);
  s.crashPending = false;
  for (OpponentCar& car : s.cars) {
    car.carState = 1;
    car.laneSide = 0;
  }
}

void SpinOut(RaceForm& form) {
  Playback& p = form.playback;
  p.sound.PlayLooping(form.kept.skid);
  Pause(p, 3);
  p.sound.PlayLooping(form.kept.orn);
  // The sweep is heard as it is made, whatever the speakers.
  const int direction = form.chance.Whole(2, 1);
  const int from = direction == 1 ? 5000 : -5000;
  const int step = direction == 1 ? -500 : 500;
  for (int i = 0, pan = from; i <= 10; ++i, pan += step) {
    p.sound.SetPan(form.kept.orn, pan);
    Pause(p, 1);
  }
  form.state.lanePosition = direction == 1 ? 50.0 : 10.0;
  CrashSequence(form);
}

}  // namespace velo
