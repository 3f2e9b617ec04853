#include "sim/sim_desktop.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

#include "desktop/clock.h"

namespace velo {

SimDesktop::SimDesktop(std::filesystem::path folder, std::string commandLine)
    : folder_(std::move(folder)), commandLine_(std::move(commandLine)) {}

void SimDesktop::PressAt(double elapsed, std::string key) {
  TimedKey timed{elapsed, std::move(key)};
  auto at = std::upper_bound(timedKeys_.begin(), timedKeys_.end(), timed.at,
                             [](double t, const TimedKey& k) { return t < k.at; });
  timedKeys_.insert(at, std::move(timed));
}

void SimDesktop::PressOnSound(std::string_view soundName, std::string key, double delay) {
  soundScript_.push_back({std::string(soundName), std::move(key), delay});
}

void SimDesktop::SoundStarted(const std::string& soundName) {
  if (soundScript_.empty() || soundScript_.front().soundName != soundName) return;
  PressAt(elapsed_ + soundScript_.front().delay, soundScript_.front().key);
  soundScript_.pop_front();
}

void SimDesktop::Yield() {
  Advance(1);
}

void SimDesktop::Wait(double longestSeconds, bool endsOnWake) {
  auto steps = static_cast<std::uint64_t>(std::max(0.0, std::floor(longestSeconds / yieldStep_)));
  auto notPast = [&](std::uint64_t step) {
    steps = std::min(steps, step > yields_ ? step - yields_ : 0);
  };
  if (!timedKeys_.empty()) notPast(FirstStep([&](double t) { return t >= timedKeys_.front().at; }));
  notPast(FirstStep([&](double t) { return t > timeLimit_; }));
  if (const auto repeat = controllers_.NextRepeat()) {
    notPast(FirstStep([&](double t) { return t >= *repeat; }));
  }
  steps = std::max<std::uint64_t>(steps, 1);
  if (endsOnWake && woken_.exchange(false)) steps = 1;
  if (!onYield_) {
    Advance(steps);
    return;
  }
  // The hook stands for what goes on by itself meanwhile (a device pulling
  // blocks, a player listening), so it sees every step of the wait, and a
  // key it presses or a wake ends the wait as any key does.
  const std::size_t keysBefore = delivered_.size();
  for (std::uint64_t i = 0; i < steps && delivered_.size() == keysBefore; ++i) {
    Advance(1);
    if (endsOnWake && woken_.exchange(false)) break;
  }
}

std::uint64_t SimDesktop::FirstStep(const std::function<bool(double)>& reached) const {
  // Checked against the very product Advance computes a step's time with,
  // not trusted to a division that may round to the step beside it.
  auto at = [this](std::uint64_t step) { return static_cast<double>(step) * yieldStep_; };
  // The last step not yet there, found by halving strides from far ahead: a
  // wait can span hours of virtual time.
  std::uint64_t step = yields_;
  for (std::uint64_t stride = std::uint64_t{1} << 40; stride > 0; stride /= 2) {
    if (!reached(at(step + stride))) step += stride;
  }
  return step + 1;
}

void SimDesktop::Advance(std::uint64_t steps) {
  // Steps are counted rather than summed so the clock does not drift from
  // rounding over a long simulation.
  yields_ += steps;
  elapsed_ = static_cast<double>(yields_) * yieldStep_;
  if (elapsed_ > timeLimit_) {
    timedOut_ = true;
    throw ProgramEnd{kExitTimeLimit};
  }
  if (onYield_) onYield_();
  while (!timedKeys_.empty() && timedKeys_.front().at <= elapsed_) {
    const std::string key = timedKeys_.front().key;
    timedKeys_.erase(timedKeys_.begin());
    delivered_.push_back(key);
    DeliverKey(key, keyHandler_);
  }
  for (const int code : controllers_.Take(elapsed_)) {
    delivered_.push_back(std::to_string(code));
    if (keyHandler_) keyHandler_(delivered_.back());
  }
}

void SimDesktop::Rumble(double low, double high, int milliseconds) {
  rumbles_.push_back({elapsed_, low, high, milliseconds});
  if (onRumble_) onRumble_(rumbles_.back());
}

double SimDesktop::Timer() {
  return std::fmod(startTime_ + elapsed_, kSecondsPerDay);
}

bool SimDesktop::StartProgram(const std::string& programName, const std::string& arguments) {
  if (startable_ && !startable_(programName)) return false;
  started_.push_back({programName, arguments, elapsed_});
  return true;
}

}  // namespace velo
