#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench_support.h"

namespace velo::bench {

// One block the audio device took, from the .blocks.txt file the recorder
// writes beside a recording: the block's first frame in the recording, the
// program's audio clock when the device asked for it, and the wall clock
// then (seconds since 1970).
struct BlockTime {
  std::uint64_t firstFrame = 0;
  std::uint64_t clockFrame = 0;
  double wall = 0.0;
};

// One key-down from press_keys.py: the key went down between the two wall
// clock readings.
struct KeyPress {
  double before = 0.0;
  double after = 0.0;
  double At() const { return 0.5 * (before + after); }
};

// Empty when the file is missing; stops at the first malformed line.
std::vector<BlockTime> ReadBlockTimes(const std::filesystem::path& path);
std::vector<KeyPress> ReadKeyPresses(const std::filesystem::path& path);
// <recording>.blocks.txt for <recording>.wav.
std::filesystem::path BlockTimesOf(const std::filesystem::path& recording);

// Lays a recording against the wall clock through its block times.
class RecordingTimeline {
 public:
  // The clock runs freely between requests a little slower than nominal
  // (DeviceClock), so a frame between two requests is reached at this pace.
  static constexpr double kFreeRunningRate = 44100.0 * 0.995;

  // `blocks` in the order the device took them.
  explicit RecordingTimeline(std::vector<BlockTime> blocks);

  bool Empty() const { return blocks_.empty(); }
  // When the block holding `frame` was taken by the device: the moment that
  // frame left the program.
  std::optional<double> TakenAt(std::uint64_t frame) const;
  // When the program's clock stood at `frame`, which is when a sound that
  // begins at `frame` was started.
  std::optional<double> ClockReached(std::uint64_t frame) const;
  // The first frame of the first block taken at or after `wall`: nothing a
  // key pressed at `wall` causes can be heard before it.
  std::optional<std::uint64_t> FirstFrameTakenFrom(double wall) const;

 private:
  std::vector<BlockTime> blocks_;
};

// The first frame in [from, to) where either channel of the interleaved
// stereo `samples` reaches `threshold` in magnitude.
std::optional<std::uint64_t> FirstSoundingFrame(const std::vector<float>& samples,
                                                std::uint64_t from, std::uint64_t to,
                                                float threshold);


}  // namespace velo::bench
