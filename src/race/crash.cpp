#include "race/crash.h"

#include <array>
#include <string_view>
#include <utility>

#include "audio/sound_names.h"
#include "race/rumble.h"

namespace velo {

void CrashSequence(RaceForm& form) {
  Playback& p = form.playback;
  RaceState& s = form.state;
  PlaySound(p, sound::kCrashCry);
  Pause(p, 4);
  p.sound.StopAll();
  FeelCrash(form);
  // Each sound of the crash to its end, then its pause units.
  const std::pair<std::string_view, int> kSequence[] = {
      {sound::kCrash, 4}, {sound::kExplode, 4}, {sound::kLand, 2}, {sound::kDoh, 6}};
  for (const auto& [name, pauses] : kSequence) {
    PlayWait(p, name);
    Pause(p, pauses);
  }

  s.speed = 0.0;
  s.engineFrequency = kIdleEngineFrequency;
  // After a crash in high gear two up-shifts are free, in low gear one.
  s.upshiftCount = s.gear == Gear::kHigh ? -1 : 0;
  form.keys.upshiftPending = false;
  p.sound.SetFrequency(form.kept.careng, SoundInt(kIdleEngineFrequency));
  // The car restarts just beyond the edge it was nearest (within one unit
  // of it), with the edge sound: two presses of a steering key bring it back.
  if (s.lanePosition < kLeftEdge + 1.0) {
    s.lanePosition = kLeftEdge - 1.0;
  } else if (s.lanePosition > kRightEdge - 1.0) {
    s.lanePosition = kRightEdge + 1.0;
  }
  p.sound.PlayLooping(form.kept.careng);
  s.crashPending = false;
  for (OpponentCar& car : s.cars) {
    car.carState = OpponentCar::State::kArm;
    car.laneSide = OpponentCar::Lane::kNone;
  }
}

void SpinOut(RaceForm& form) {
  Playback& p = form.playback;
  p.sound.PlayLooping(form.kept.skid);
  FeelSpinOut(form);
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
