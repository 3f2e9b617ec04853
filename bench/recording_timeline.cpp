/*
 * Loads block times and key presses from text files and converts between frames of a recording and
 * the wall clock. Each question bisects the same block list on a different field, so first frames,
 * clock frames and wall times must none of them fall from one block to the next. A separate scan
 * of the samples finds where sound begins.
 */
#include "recording_timeline.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace velo::bench {

std::vector<BlockTime> ReadBlockTimes(const std::filesystem::path& path) {
  std::vector<BlockTime> blocks;
  std::ifstream in(path);
  BlockTime block;
  long long ns = 0;
  while (in >> block.firstFrame >> block.clockFrame >> ns) {
    block.wall = static_cast<double>(ns) * 1e-9;
    blocks.push_back(block);
  }
  return blocks;
}

std::vector<KeyPress> ReadKeyPresses(const std::filesystem::path& path) {
  std::vector<KeyPress> presses;
  std::ifstream in(path);
  KeyPress press;
  while (in >> press.before >> press.after) presses.push_back(press);
  return presses;
}

std::filesystem::path BlockTimesOf(const std::filesystem::path& recording) {
  auto path = recording;
  return path.replace_extension(".blocks.txt");
}

RecordingTimeline::RecordingTimeline(std::vector<BlockTime> blocks) : blocks_(std::move(blocks)) {}

std::optional<double> RecordingTimeline::TakenAt(std::uint64_t frame) const {
  // Finds the first block that starts after the frame, so the one before it holds the frame; a
  // frame equal to firstFrame belongs to the block it opens.
  auto after =
      std::upper_bound(blocks_.begin(), blocks_.end(), frame,
                       [](std::uint64_t f, const BlockTime& b) { return f < b.firstFrame; });
  if (after == blocks_.begin()) return std::nullopt;
  const BlockTime& block = *(after - 1);
  // The last block's length is not written down; the device asks for blocks
  // of one size, so it is taken to be as long as the one before it.
  if (after == blocks_.end()) {
    if (blocks_.size() < 2) return std::nullopt;
    // With the last two blocks at 0 and 512 the length is 512: frame 1023 still gets the last
    // block's time, 1024 gets none.
    const std::uint64_t length = block.firstFrame - (after - 2)->firstFrame;
    if (frame >= block.firstFrame + length) return std::nullopt;
  }
  return block.wall;
}

std::optional<double> RecordingTimeline::ClockReached(std::uint64_t frame) const {
  auto after =
      std::upper_bound(blocks_.begin(), blocks_.end(), frame,
                       [](std::uint64_t f, const BlockTime& b) { return f < b.clockFrame; });
  if (after == blocks_.begin()) return std::nullopt;
  const BlockTime& block = *(after - 1);
  // The subtraction cannot wrap, as the search left clockFrame at or below the frame. A frame 441
  // past it comes about 10.05 ms later.
  const double free = block.wall + static_cast<double>(frame - block.clockFrame) / kFreeRunningRate;
  // A request may move the clock on at once, past the frame.
  return after == blocks_.end() ? free : std::min(free, after->wall);
}

std::optional<std::uint64_t> RecordingTimeline::FirstFrameTakenFrom(double wall) const {
  auto first = std::lower_bound(blocks_.begin(), blocks_.end(), wall,
                                [](const BlockTime& b, double t) { return b.wall < t; });
  if (first == blocks_.end()) return std::nullopt;
  return first->firstFrame;
}

std::optional<std::uint64_t> FirstSoundingFrame(const std::vector<float>& samples,
                                                std::uint64_t from, std::uint64_t to,
                                                float threshold) {
  const std::uint64_t frames = samples.size() / 2;
  // The end is held to the whole frames present, so a range past the samples finds nothing.
  for (std::uint64_t frame = from; frame < std::min(to, frames); ++frame) {
    if (std::abs(samples[frame * 2]) >= threshold || std::abs(samples[frame * 2 + 1]) >= threshold)
      return frame;
  }
  return std::nullopt;
}

}  // namespace velo::bench
