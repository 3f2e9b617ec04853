#include "race/drive_step.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "audio/sound_names.h"
#include "desktop/keys.h"
#include "race/crash.h"
#include "race/opponents.h"
#include "race/rumble.h"

namespace velo {
namespace {

// A car in low gear above this skids and loses a twentieth of its speed a tick.
constexpr double kOverRevSpeed = 100.7;
constexpr double kOverRevFrequencyCap = 90000.0;
// Nothing accelerates the car at or above this speed.
constexpr double kTopSpeed = 202.0;
// The speed call-outs are the number words of their speeds.
constexpr int kMilestoneStep = 25;

double Milestone(int i) {
  return kMilestoneStep * (i + 1);
}

std::string SpeedWord(int i) {
  return sound::NumberWord(kMilestoneStep * (i + 1));
}

void RearmSpeedCallouts(RaceState& s) {
  if (s.speedCallHold == 1) return;
  for (int i = 0; i < kSpeedMilestones; ++i) {
    if (s.speed < Milestone(i)) s.speedCalled[i] = false;
  }
}

void SpeedCallouts(RaceForm& f) {
  RaceState& s = f.state;
  for (int i = 0; i < kSpeedMilestones; ++i) {
    if (!s.speedCalled[i] && s.speed > Milestone(i)) {
      s.speedCalled[i] = true;
      Say(f.playback, SpeedWord(i));
    }
  }
}

void OverRev(RaceForm& f) {
  RaceState& s = f.state;
  Say(f.playback, sound::kSkid);
  s.speed -= s.speed / 20.0;
  s.engineFrequency = std::min(EngineFrequency(s.speed, Gear::kLow), kOverRevFrequencyCap);
  f.playback.sound.SetFrequency(f.kept.careng, SoundInt(s.engineFrequency));
}

void Brake(RaceForm& f) {
  RaceState& s = f.state;
  s.speed = std::max(s.speed - 2.0, 0.0);
  s.accelerationBlocked = true;
  f.keys.brakePressed = false;
  UpdateEngineFrequency(s);
}

void Accelerate(RaceForm& f) {
  RaceState& s = f.state;
  RaceKeys& keys = f.keys;
  if (keys.upshiftPending) {
    ++s.upshiftCount;
    if (s.upshiftCount == 2) {
      SpinOut(f);
      return;
    }
  }
  if (s.gear == Gear::kLow) {
    if (s.speed > 100.0) return;  // low gear pulls no further
    s.speed += 0.87;
  } else {
    if (keys.upshiftPending) {
      keys.upshiftPending = false;
      s.highGearAcceleration = std::min(s.speed / 100.0, 0.75) + 0.35;
      s.speed += std::min(s.speed / 4.0, 18.0);
    }
    s.speed += s.highGearAcceleration;
    if (s.speed > 200.0) s.upshiftCount = 0;
  }
  UpdateEngineFrequency(s);
  SpeedCallouts(f);
}

void EngineSound(RaceForm& f) {
  const int jitter = f.chance.Whole(500, -250);
  f.playback.sound.SetFrequency(f.kept.careng, SoundInt(f.state.engineFrequency + jitter));
}

void TrackEdges(RaceForm& f) {
  RaceState& s = f.state;
  SoundControl& sound = f.playback.sound;
  if (s.lanePosition > kLeftEdge && s.lanePosition < kRightEdge) {
    s.accelerationBlocked = false;
    if (sound.IsPlaying(f.kept.orn)) sound.StopBuffer(f.kept.orn);
    FeelEdge(f);
    return;
  }
  s.speed -= 1.0;
  UpdateEngineFrequency(s);
  s.accelerationBlocked = true;
  // At the edge the sound stands far to the edge's side; it moves towards the
  // middle as the car goes further out and is in the middle where it crashes.
  double offset =
      s.lanePosition < kMiddle ? kCrashLeft - s.lanePosition : kCrashRight - s.lanePosition;
  if (f.playback.speakerOrientation == SpeakerOrientation::kSwapped) offset = -offset;
  if (!sound.IsPlaying(f.kept.orn)) sound.PlayLooping(f.kept.orn);
  sound.SetPan(f.kept.orn, SoundInt(600.0 * offset));
  sound.SetFrequency(f.kept.orn, SoundInt(1000.0 + 50.0 * s.speed));
  if (s.lanePosition <= kCrashLeft || s.lanePosition >= kCrashRight) s.crashPending = true;
  FeelEdge(f);
}

void Steering(RaceForm& f) {
  RaceState& s = f.state;
  RaceKeys& keys = f.keys;
  SoundControl& sound = f.playback.sound;
  int step = 0;
  if (keys.steerLeftPressed) {
    step = s.steerLeftHeld ? 2 : 1;
    s.steerLeftHeld = true;
    s.lanePosition -= step;
  } else {
    s.steerLeftHeld = false;
  }
  if (keys.steerRightPressed) {
    step = s.steerRightHeld ? 2 : 1;
    s.steerRightHeld = true;
    s.lanePosition += step;
  } else {
    s.steerRightHeld = false;
  }
  keys.steerLeftPressed = false;
  keys.steerRightPressed = false;
  if (step == 2) {
    // A key held down through key repeat steers hard: it skids and costs speed.
    s.accelerationBlocked = true;
    s.speed -= 0.5;
    UpdateEngineFrequency(s);
    if (!sound.IsPlaying(f.kept.skid)) sound.PlayLooping(f.kept.skid);
  } else if (sound.IsPlaying(f.kept.skid)) {
    sound.StopBuffer(f.kept.skid);
  }
  FeelSkid(f, step == 2);
}

void Opponents(RaceForm& f) {
  if (f.state.difficulty >= 2) StepOpponent(f, 0);
  if (f.state.difficulty >= 3) StepOpponent(f, 1);
}

// The lane the car is in, 0 at or beyond the left edge to 10 at or beyond the
// right one. Lane 10 is spoken as ten, not by its last digit: "zero" must mean
// the left edge only.
std::string LaneWord(double lanePosition) {
  constexpr double kLanes = 10.0;
  const double laneWidth = (kRightEdge - kLeftEdge) / kLanes;
  const double lane = std::clamp((lanePosition - kLeftEdge) / laneWidth, 0.0, kLanes);
  return sound::NumberWord(static_cast<int>(lane));
}

// Returns false on Escape.
bool ReportKeys(RaceForm& f) {
  RaceState& s = f.state;
  Playback& p = f.playback;
  if (p.lastKey.empty()) return true;
  const auto key = KeyCode(p.lastKey);
  if (key == vk::Letter('C')) {
    Say(p, LaneWord(s.lanePosition));
  } else if (key == vk::Letter('S')) {
    const double n = std::trunc(s.speed / kMilestoneStep);
    if (n >= 1.0 && n <= kSpeedMilestones) Say(p, SpeedWord(static_cast<int>(n) - 1));
  } else if (key == vk::Letter('L')) {
    Say(p, sound::NumberWord(s.lapNumber % 10));
  } else if (key == vk::kEscape) {
    return false;
  }
  p.lastKey.clear();
  return true;
}

}  // namespace

void RaceKeyDown(RaceForm& form, const std::string& key) {
  form.playback.lastKey = key;
  RaceKeys& keys = form.keys;
  Gear& gear = form.state.gear;
  const Gear gearBefore = gear;
  const auto code = KeyCode(key);
  if (code == vk::kSpace) {
    keys.brakePressed = true;
  } else if (code == vk::kLeft) {
    keys.steerLeftPressed = true;
  } else if (code == vk::kUp) {
    gear = Gear::kHigh;
  } else if (code == vk::kRight) {
    keys.steerRightPressed = true;
  } else if (code == vk::kDown) {
    gear = Gear::kLow;
  }
  // Only the driving step in high gear clears it, so an up-shift undone by
  // the down arrow before then stays pending (and counts towards a spin-out).
  if (gearBefore == Gear::kLow && gear == Gear::kHigh) keys.upshiftPending = true;
}

void UpdateEngineFrequency(RaceState& state) {
  state.engineFrequency = EngineFrequency(state.speed, state.gear);
}

DriveOutcome DriveStep(RaceForm& form) {
  RaceState& s = form.state;
  RearmSpeedCallouts(s);
  if (s.gear == Gear::kLow && s.speed > kOverRevSpeed) {
    // The over-revving engine gets no brake, no acceleration and no jitter.
    OverRev(form);
  } else {
    if (form.keys.brakePressed) Brake(form);
    if (s.speed < kTopSpeed && !s.accelerationBlocked) Accelerate(form);
    EngineSound(form);
  }
  TrackEdges(form);
  Steering(form);
  Opponents(form);
  if (!ReportKeys(form)) return DriveOutcome::kAbandoned;
  if (s.speed < 1.0) s.speed = 1.0;
  return DriveOutcome::kGoOn;
}

}  // namespace velo
