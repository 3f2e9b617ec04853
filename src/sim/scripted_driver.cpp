#include "sim/scripted_driver.h"

#include <string>
#include <string_view>
#include <vector>

#include "audio/sound_names.h"
#include "desktop/keys.h"

namespace velo {
namespace {

const std::string kLeftKey = KeyText(vk::kLeft);
const std::string kUpKey = KeyText(vk::kUp);
const std::string kRightKey = KeyText(vk::kRight);
const std::string kDownKey = KeyText(vk::kDown);
const std::string kEscapeKey = KeyText(vk::kEscape);
const std::string kLaneReportKey = KeyText(vk::Letter('C'));
// The engine idles for this many pause units before the race clock starts.
constexpr int kIdlePauses = 10;

bool IsStart(const SoundCall& call) {
  return call.op == "PlayOnce" || call.op == "PlayLooping";
}

// The lane report says "sn0" to "sn10"; the speed callouts are "sn25" and up.
int LaneReported(const std::string& sound) {
  if (sound.size() < 3 || sound.compare(0, 2, "sn") != 0) return -1;
  const std::string digits = sound.substr(2);
  if (digits.empty() || digits.size() > 2 ||
      digits.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  const int lane = std::stoi(digits);
  return lane <= 10 ? lane : -1;
}

}  // namespace

ScriptedDriver::ScriptedDriver(SimDesktop& desktop, SoundTrace& trace,
                               SpeakerOrientation speakerOrientation)
    : desktop_(desktop), trace_(trace), orientation_(speakerOrientation) {}

void ScriptedDriver::Attach() {
  desktop_.OnYield([this] { OnYield(); });
}

void ScriptedDriver::PlanStunt(Stunt stunt, int atTick) {
  plannedStunts_.push_back({stunt, atTick});
}

void ScriptedDriver::ClearTrace() {
  while (heard_ < trace_.calls.size()) Listen(trace_.calls[heard_++]);
  std::vector<SoundCall>().swap(trace_.calls);
  heard_ = 0;
}

int ScriptedDriver::SideOfPan(std::int64_t pan) const {
  const int side = pan > 0 ? 1 : pan < 0 ? -1 : 0;
  return orientation_ == SpeakerOrientation::kAsExpected ? side : -side;
}

void ScriptedDriver::OnYield() {
  while (heard_ < trace_.calls.size()) Listen(trace_.calls[heard_++]);
  if (tickDue_) {
    tickDue_ = false;
    Drive();
  }
}

void ScriptedDriver::Listen(const SoundCall& call) {
  if (call.op == "LoadWave") {
    loaded_[call.id] = call.sound;
    return;
  }
  if (call.op == "StopAll") {
    engineRunning_ = false;
    onEdge_ = false;
    return;
  }
  if (call.sound == sound::kEdge) {
    if (call.op == "PlayLooping") onEdge_ = true;
    if (call.op == "StopBuffer") onEdge_ = false;
    if (call.op == "SetPan") edgeSide_ = SideOfPan(call.value);
    return;
  }
  if (call.op == "SetPan" && call.sound.compare(0, 4, "warn") == 0) {
    turnSide_ = SideOfPan(call.value);
    return;
  }
  if (!IsStart(call)) return;
  const std::string& name = call.sound;
  if (name == sound::kChooseLaps) {
    phase_ = Phase::kWaitingForEngine;
  } else if (name == sound::kEngine) {
    engineRunning_ = true;
    if (phase_ == Phase::kWaitingForEngine) {
      phase_ = Phase::kIdling;
      idlePausesLeft_ = kIdlePauses;
      shifted_ = heardHundred_ = false;
      turnSide_ = 0;
      lane_ = 5;
    }
  } else if (name == sound::kSpacer) {
    if (phase_ == Phase::kIdling && idlePausesLeft_-- == 0) {
      phase_ = Phase::kRacing;
      ++races_;
      stunt_ = {};
      if (!plannedStunts_.empty()) {
        stunt_ = plannedStunts_.front();
        plannedStunts_.pop_front();
      }
      raceTicks_ = ticksSinceShift_ = 0;
      heardTwoHundred_ = crashing_ = false;
    }
    tickDue_ = phase_ == Phase::kRacing && engineRunning_;
  } else if (name == sound::kFanfare1 || name == sound::kFanfare2 || name == sound::kRaceAgain) {
    phase_ = Phase::kOff;
  } else if (name == sound::kTurnEnd) {
    turnSide_ = 0;
  } else if (name == sound::kCrashCry) {
    // Nobody drives a car that is crashing: no keys until the engine runs again.
    engineRunning_ = false;
  } else if (name == sound::kCrash) {
    crashing_ = false;
  } else if (name == sound::NumberWord(100)) {
    heardHundred_ = true;
  } else if (name == sound::NumberWord(200)) {
    heardTwoHundred_ = true;
  } else if (const int lane = LaneReported(name); lane >= 0) {
    lane_ = lane;
  }
}

bool ScriptedDriver::DoStunt(double now) {
  if (crashing_) {
    desktop_.PressAt(now, kLeftKey);
    return true;
  }
  switch (stunt_.stunt) {
    case Stunt::kNone:
      return false;
    case Stunt::kCrash:
      if (raceTicks_ < stunt_.atTick) return false;
      crashing_ = true;
      desktop_.PressAt(now, kLeftKey);
      break;
    case Stunt::kSpinOut:
      // Above 200 the up-shifts are counted afresh: no spin-out to be had.
      if (!shifted_ || heardTwoHundred_ || ticksSinceShift_ < stunt_.atTick) return false;
      desktop_.PressAt(now, kDownKey);
      desktop_.PressAt(now, kUpKey);
      break;
    case Stunt::kEscape:
      if (raceTicks_ < stunt_.atTick) return false;
      // The last key of the tick is the one the driving step reads; pressed
      // every tick until the race is left, so a key of a tick run inside a
      // spin-out's sweep cannot take its place.
      desktop_.PressAt(now, kEscapeKey);
      return true;
  }
  stunt_ = {};
  return true;
}

void ScriptedDriver::Drive() {
  ++ticks_;
  ++raceTicks_;
  if (shifted_) ++ticksSinceShift_;
  const double now = desktop_.Elapsed();
  if (DoStunt(now)) return;
  if (heardHundred_ && !shifted_) {
    desktop_.PressAt(now, kUpKey);
    shifted_ = true;
  }
  int steer = 0;
  if (onEdge_) {
    steer = -edgeSide_;
  } else if (lane_ <= 3) {
    steer = 1;
  } else if (lane_ >= 6) {
    steer = -1;
  } else if (turnSide_ != 0 && ticks_ % 2 == 0) {
    // Leaning into the turn every other tick holds the outward drift without
    // the skid and the speed lost to a key held down.
    steer = turnSide_;
  }
  if (steer != 0) desktop_.PressAt(now, steer > 0 ? kRightKey : kLeftKey);
  // Last, so the lane report is the key the driving step finds pending.
  desktop_.PressAt(now, kLaneReportKey);
}

}  // namespace velo
