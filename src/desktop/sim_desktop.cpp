/*
 * Plays scripted key presses against a simulated clock that Yield advances by a fixed step. Keys
 * wait in one list sorted by due time, put there directly or when an awaited sound starts, and
 * Yield hands the due ones to the key handler.
 */
#include "desktop/sim_desktop.h"

#include <algorithm>
#include <cmath>

#include "desktop/clock.h"

namespace velo {

SimDesktop::SimDesktop(std::filesystem::path folder, std::string commandLine)
    : folder_(std::move(folder)), commandLine_(std::move(commandLine)) {}

void SimDesktop::PressAt(double elapsed, std::string key) {
  TimedKey timed{elapsed, std::move(key)};
  // Keys due at the same moment keep the order they were added in.
  auto at = std::upper_bound(timedKeys_.begin(), timedKeys_.end(), timed.at,
                             [](double t, const TimedKey& k) { return t < k.at; });
  timedKeys_.insert(at, std::move(timed));
}

void SimDesktop::PressOnSound(std::string soundName, std::string key, double delay) {
  soundScript_.push_back({std::move(soundName), std::move(key), delay});
}

void SimDesktop::SoundStarted(const std::string& soundName) {
  // Only the front entry is compared, so a sound out of turn leaves the script waiting.
  if (soundScript_.empty() || soundScript_.front().soundName != soundName) return;
  PressAt(elapsed_ + soundScript_.front().delay, soundScript_.front().key);
  soundScript_.pop_front();
}

void SimDesktop::Yield() {
  // Steps are counted rather than summed so the clock does not drift from
  // rounding over a long simulation.
  ++yields_;
  elapsed_ = static_cast<double>(yields_) * yieldStep_;
  if (elapsed_ > timeLimit_) {
    timedOut_ = true;
    throw ProgramEnd{1};
  }
  if (onYield_) onYield_();
  while (!timedKeys_.empty() && timedKeys_.front().at <= elapsed_) {
    // Copied and removed before the handler runs, so a handler that schedules another key cannot
    // disturb this one.
    const std::string key = timedKeys_.front().key;
    timedKeys_.erase(timedKeys_.begin());
    delivered_.push_back(key);
    if (keyHandler_) keyHandler_(key);
  }
}

// Wraps at midnight: started 10 seconds before it, the timer reads 5 after 15 seconds.
double SimDesktop::Timer() { return std::fmod(startTime_ + elapsed_, kSecondsPerDay); }

bool SimDesktop::StartProgram(const std::string& programName, const std::string& arguments) {
  if (startable_ && !startable_(programName)) return false;
  started_.push_back({programName, arguments, elapsed_});
  return true;
}

}  // namespace velo
