#include "sim/ear_driver.h"

#include <cmath>
#include <numbers>
#include <string_view>

#include "audio/sound_names.h"
#include "desktop/keys.h"

namespace velo {
namespace {

const std::string kLeftKey = KeyText(vk::kLeft);
const std::string kRightKey = KeyText(vk::kRight);
const std::string kUpKey = KeyText(vk::kUp);
constexpr int kIdlePauses = 10;
constexpr double kMiddleLane = 30.0;
constexpr double kHalfRoad = 15.0;
// An opponent's engine at -5 a unit of distance: within 100 units.
constexpr std::int64_t kCloseOpponentVolume = -500;
// 111 a unit to the side: within 6 units.
constexpr std::int64_t kNarrowPan = 666;

bool IsStart(const SoundCall& call) {
  return call.op == "PlayOnce" || call.op == "PlayLooping";
}

int SideOf(std::int64_t pan) {
  return pan > 0 ? 1 : pan < 0 ? -1 : 0;
}

// Undoes the sine pan law the player learns: the level difference between
// the speakers back to a place between the edges.
double LaneOfPan(std::int64_t pan) {
  const double db = std::min(static_cast<double>(std::llabs(pan)), 9999.0) / 2000.0;
  const double across = 4.0 / std::numbers::pi * std::atan(std::pow(10.0, db)) - 1.0;
  return kMiddleLane + SideOf(pan) * kHalfRoad * std::min(across, 1.0);
}

bool StartsWith(const std::string& s, std::string_view prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

EarDriver::EarDriver(SimDesktop& desktop, SoundTrace& trace) : desktop_(desktop), trace_(trace) {}

void EarDriver::Attach() {
  desktop_.OnYield([this] { OnYield(); });
}

void EarDriver::OnYield() {
  while (heard_ < trace_.calls.size()) Listen(trace_.calls[heard_++]);
  if (tickDue_) {
    tickDue_ = false;
    Drive();
  }
}

void EarDriver::Listen(const SoundCall& call) {
  const std::string& name = call.sound;
  if (call.op == "StopAll") {
    engineRunning_ = false;
    onEdge_ = false;
    for (Opponent& car : opponents_) car.heard = false;
    return;
  }
  if (call.op == "SetPan") {
    if (name == sound::kEdge) edgeSide_ = SideOf(call.value);
    if (name == "edgetick") tickSide_ = SideOf(call.value);
    if (StartsWith(name, "warn")) {
      turnSide_ = SideOf(call.value);
      grade_ = Grade::kUnknown;
      turnTicks_ = 0;
    }
    if (name == sound::kCar2Engine || name == sound::kCar3Engine) {
      opponents_[name == sound::kCar3Engine].pan = call.value;
    }
    if (name == sound::kEngine) {
      laneKnown_ = true;
      lane_ = LaneOfPan(call.value);
    }
    return;
  }
  if (name == sound::kCar2Engine || name == sound::kCar3Engine) {
    Opponent& car = opponents_[name == sound::kCar3Engine];
    if (call.op == "SetVolume") car.volume = call.value;
    if (call.op == "PlayLooping") car.heard = true;
    if (call.op == "StopBuffer") car.heard = false;
    return;
  }
  if (name == sound::kEdge) {
    if (call.op == "PlayLooping") onEdge_ = true;
    if (call.op == "StopBuffer") onEdge_ = false;
    return;
  }
  if (!IsStart(call)) return;
  if (name == sound::kChooseLaps) {
    phase_ = Phase::kWaitingForEngine;
  } else if (name == sound::kEngine) {
    engineRunning_ = true;
    if (phase_ == Phase::kWaitingForEngine) {
      phase_ = Phase::kIdling;
      idlePausesLeft_ = kIdlePauses;
    }
  } else if (name == sound::kSpacer) {
    if (phase_ == Phase::kIdling && idlePausesLeft_-- == 0) {
      phase_ = Phase::kRacing;
      raceStart_ = call.at;
    }
    tickDue_ = phase_ == Phase::kRacing && engineRunning_;
  } else if (name == sound::kFanfare1 || name == sound::kFanfare2) {
    if (phase_ == Phase::kRacing) {
      tally_.finished = true;
      tally_.raceSeconds = call.at - raceStart_;
    }
    phase_ = Phase::kDone;
  } else if (name == sound::kTurnEnd) {
    turnSide_ = 0;
    grade_ = Grade::kUnknown;
  } else if (name == sound::kCrashCry) {
    engineRunning_ = false;
    if (phase_ == Phase::kRacing) ++tally_.crashes;
  } else if (name == sound::NumberWord(100)) {
    heardHundred_ = true;
  } else if (name == "tcgentle") {
    grade_ = Grade::kGentle;
  } else if (name == "tcturn") {
    grade_ = Grade::kTurn;
  } else if (name == "tcsharp") {
    grade_ = Grade::kSharp;
  } else if (name == "edgetick") {
    edgeTickGap_ = lastEdgeTick_ < 0.0 ? 1.0 : call.at - lastEdgeTick_;
    lastEdgeTick_ = call.at;
  }
}

// Without the engine's place: lean into the warned turn at the rate its
// grade asks (unknown: a tap every other tick), a pattern of taps and
// held ticks over four ticks.
int EarDriver::LeanFromGrade() {
  // Pressed two ticks running, a key steers two and skids.
  static constexpr bool kPatterns[4][6] = {
      {true, false, true, false, true, false},  // unknown: 0.5 a tick
      {true, false, true, false, true, false},  // gentle: 0.5
      {true, true, false, true, true, false},   // turn: 1 + 2 in 3 ticks, 1.0
      {true, true, true, false, true, true},    // sharp: 5 + 3 in 6 ticks, 1.33
  };
  const bool press = kPatterns[static_cast<int>(grade_)][turnTicks_ % 6];
  return press ? turnSide_ : 0;
}

int EarDriver::Decide() {
  if (onEdge_) return -edgeSide_;
  // An opponent passed closer than 5 units crashes the car. Its engine is
  // panned 111 a unit by how far it is to the side: close and near the
  // middle of the image, steer to its other side (or, straight ahead,
  // towards the middle of the road when that is known).
  for (const Opponent& car : opponents_) {
    if (!car.heard || car.volume < kCloseOpponentVolume || std::llabs(car.pan) > kNarrowPan) {
      continue;
    }
    if (car.pan != 0) return car.pan > 0 ? -1 : 1;
    return laneKnown_ && lane_ > kMiddleLane ? 1 : -1;
  }
  if (laneKnown_) {
    // The place after the coming tick's push, kept near the middle; before
    // a turn called sharp, two units to its inside, as steering cannot take
    // back its whole push in the turn's first ticks.
    const double target = kMiddleLane + (grade_ == Grade::kSharp ? 2.0 * turnSide_ : 0.0);
    const double error = lane_ + drift_ - target;
    if (std::abs(error) < 1.0) return 0;
    const int side = error > 0 ? -1 : 1;
    // A tap a tick is a held key: it steers two and skids, so only when far off.
    if (side == steeredBefore_ && std::abs(error) < 1.5) return 0;
    return side;
  }
  const double now = desktop_.Elapsed();
  if (lastEdgeTick_ >= 0.0 && now - lastEdgeTick_ < 0.45) {
    // Ticks a pause unit apart: a unit from the edge, steer every tick.
    if (edgeTickGap_ < 0.15 || steeredBefore_ == 0) return -tickSide_;
  }
  if (turnSide_ != 0) return LeanFromGrade();
  return 0;
}

void EarDriver::Drive() {
  ++tally_.ticks;
  if (onEdge_) ++tally_.edgeTicks;
  if (turnSide_ != 0) ++turnTicks_;
  // What the last tick did to the engine's place beyond this driver's own
  // steering is the road's push: it goes on while the turn lasts.
  if (laneKnown_) {
    drift_ = lane_ - laneBefore_ - stepBefore_;
    if (std::abs(drift_) > 2.5) drift_ = 0.0;  // a crash or the edge: not the road
    laneBefore_ = lane_;
  }
  const double now = desktop_.Elapsed();
  if (heardHundred_ && !shifted_) {
    desktop_.PressAt(now, kUpKey);
    shifted_ = true;
  }
  const int steer = Decide();
  stepBefore_ = steer * (steer == steeredBefore_ ? 2 : 1);
  steeredBefore_ = steer;
  if (steer != 0) desktop_.PressAt(now, steer > 0 ? kRightKey : kLeftKey);
}

}  // namespace velo
