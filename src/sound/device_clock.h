#pragma once

#include <cstdint>
#include <mutex>

namespace velo {

// The program's clock when an audio device pulls blocks of frames from its
// own thread: the output frame at which a sound started now begins, read by
// the game's thread.
//
// It stays a margin ahead of what the device has taken, so a sound started
// now begins at exactly that frame rather than at the next block boundary,
// and a sound played again right at its end is joined to frames not yet
// mixed. What is heard lags it by about one block.
//
// Between requests it runs on the time elapsed, a little slower than the
// nominal rate. Whenever the device takes frames that come within the margin
// of it, it is moved forward by the few frames it fell behind; when the
// device stops asking it waits four blocks ahead of what was taken. Kept
// between those bounds, it runs at exactly the device's rate in the long
// run, whatever that rate is, and it is smooth however unevenly the requests
// come (a sound server may ask twice in a row, then not at all for two
// periods): a burst moves it once, at the start, by what the burst is ahead.
// It never goes back.
//
// A device may open and then never ask for a block. Once told when the
// program began to play through it (Begin), the clock gives the device up
// if it has asked for nothing kGiveUpAfter later: from then on it runs on the
// time elapsed since that beginning at the nominal rate, as if the device
// had played all along, so the program goes on, unheard, rather than wait
// for a clock that stands still. Should the device ask later after all, it
// is taken back: the clock goes on from the frame it has reached, and from
// there follows the device again.
class DeviceClock {
 public:
  // `frameRate` is the device's nominal rate; `margin` the frames the clock
  // must stay ahead of what the device has taken. Times are in nanoseconds
  // on any monotonic clock.
  static constexpr std::int64_t kGiveUpAfter = 1'500'000'000;

  DeviceClock(int frameRate, int margin);

  // The program begins to play at `now`: the device is to ask from then on.
  void Begin(std::int64_t now);
  // The device asks for `frames` more frames at `now` (the device's thread).
  // A device given up is taken back by its first request.
  void BlockRequested(std::int64_t now, int frames);
  // The device asked for nothing in time and the clock runs without it
  // (until it asks).
  bool GivenUp();
  // The device was given up once and has since been taken back.
  bool Revived();
  // The clock at `now` (any thread).
  std::uint64_t FrameAt(std::int64_t now);
  // Frames the device has taken so far.
  std::uint64_t Handed();

 private:
  double Free(double at) const;
  // Whole frames at the nominal rate from the beginning to `now`.
  std::uint64_t WallFrameLocked(std::int64_t now) const;
  double Cap() const;

  std::mutex lock_;
  const int frameRate_;
  const double framesPerNs_;
  const double margin_;
  bool started_ = false;
  bool begun_ = false;
  bool givenUp_ = false;
  bool revived_ = false;
  std::int64_t begunAt_ = 0;
  std::int64_t origin_ = 0;  // time of the first request; times below are from it
  // The clock runs freely from this frame at this time.
  double anchorFrame_ = 0.0;
  double anchorTime_ = 0.0;
  double blockFrames_ = 0.0;
  double handed_ = 0.0;
  std::uint64_t lastRead_ = 0;
};

}  // namespace velo
