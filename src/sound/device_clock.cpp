#include "sound/device_clock.h"

#include <algorithm>
#include <cmath>

namespace velo {
namespace {

// Slower than any real device runs against the system's clock (crystals are
// within 0.01%, SDL's dummy driver about 0.2% slow), so the device's requests
// are what keeps the clock going; the lag it picks up, about five frames per
// block, is far inside the three milliseconds a join allows.
constexpr double kFreeRunning = 0.995;
// How far past what the device has taken the clock may run before it waits
// for the device. A server that wakes up rarely takes several blocks at once
// and then nothing for as long; up to four blocks that does not stop the
// clock.
constexpr double kLateBlocks = 4.0;

}  // namespace

DeviceClock::DeviceClock(int frameRate, int margin)
    : frameRate_(frameRate), framesPerNs_(frameRate * kFreeRunning * 1e-9), margin_(margin) {}

void DeviceClock::Begin(std::int64_t now) {
  std::lock_guard guard(lock_);
  if (begun_) return;
  begun_ = true;
  begunAt_ = now;
}

bool DeviceClock::GivenUp() {
  std::lock_guard guard(lock_);
  return givenUp_;
}

double DeviceClock::Free(double at) const {
  return anchorFrame_ + (at - anchorTime_) * framesPerNs_;
}

double DeviceClock::Cap() const {
  return handed_ + margin_ + kLateBlocks * blockFrames_;
}

void DeviceClock::BlockRequested(std::int64_t now, int frames) {
  std::lock_guard guard(lock_);
  if (givenUp_) {
    // The device asks after all (a sound server may take a second or two to
    // start a stream, a wireless headset longer to wake): it is taken back.
    // What it takes next is what the program's clock has reached, as if it
    // had played all along, so the clock goes on from there, not back.
    givenUp_ = false;
    revived_ = true;
    handed_ = static_cast<double>(std::max(lastRead_, WallFrameLocked(now)));
  }
  if (!started_) origin_ = now;
  const double at = static_cast<double>(now - origin_);
  const bool stalled = started_ && Free(at) > Cap();
  handed_ += frames;
  blockFrames_ = frames;
  // After a stall the clock, held at its cap, starts again from the margin:
  // it waits (it never goes back) until it gets there.
  if (!started_ || stalled || Free(at) < handed_ + margin_) {
    anchorFrame_ = handed_ + margin_;
    anchorTime_ = at;
  }
  started_ = true;
}

std::uint64_t DeviceClock::FrameAt(std::int64_t now) {
  std::lock_guard guard(lock_);
  if (!started_) {
    if (begun_ && now - begunAt_ >= kGiveUpAfter) givenUp_ = true;
    if (!givenUp_) return 0;
    lastRead_ = std::max(lastRead_, WallFrameLocked(now));
    return lastRead_;
  }
  const double frame = std::min(Free(static_cast<double>(now - origin_)), Cap());
  lastRead_ = std::max(lastRead_, static_cast<std::uint64_t>(frame));
  return lastRead_;
}

std::uint64_t DeviceClock::WallFrameLocked(std::int64_t now) const {
  if (!begun_ || now <= begunAt_) return 0;
  // Whole frames of the time since the beginning; a day is 2^42 frames.
  const auto elapsed = static_cast<std::uint64_t>(now - begunAt_);
  return elapsed / 1'000'000'000 * static_cast<std::uint64_t>(frameRate_) +
         elapsed % 1'000'000'000 * static_cast<std::uint64_t>(frameRate_) / 1'000'000'000;
}

bool DeviceClock::Revived() {
  std::lock_guard guard(lock_);
  return revived_;
}

std::uint64_t DeviceClock::Handed() {
  std::lock_guard guard(lock_);
  return static_cast<std::uint64_t>(handed_);
}

}  // namespace velo
