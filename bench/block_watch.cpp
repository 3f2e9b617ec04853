/*
 * Records when each audio block was requested and mixed, then judges the record for lateness. The
 * device's thread fills a preallocated array and publishes its progress through atomic counters,
 * which lets another thread copy out the finished entries without a lock.
 */
#include "block_watch.h"

#include <algorithm>
#include <stdexcept>

#include "bench_support.h"
#include "sound/mixer.h"

namespace velo::bench {
namespace {

// Half an hour of 1024-frame blocks at 44100 Hz.
constexpr std::size_t kCapacity = 78'000;
constexpr double kSlowestDevice = 1.002;

}  // namespace

BlockFigures JudgeBlocks(const std::vector<BlockTiming>& blocks, double periodSeconds) {
  BlockFigures figures;
  double due = 0.0;
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    const BlockTiming& block = blocks[k];
    // With a 23.2 ms period and requests at 0, 23 and 66 ms, the due times are 0, 23 and 46.2 ms.
    // The third block is late if mixed after 69.4 ms, and the pace then restarts from 66.
    due = k == 0 ? block.asked : std::min(block.asked, due + periodSeconds * kSlowestDevice);
    if (k > 0) {
      figures.longestGapMs = std::max(figures.longestGapMs, 1000 * (block.asked - blocks[k - 1].asked));
    }
    figures.longestCallbackMs = std::max(figures.longestCallbackMs, 1000 * (block.mixed - block.asked));
    if (block.mixed > due + periodSeconds) {
      ++figures.late;
      due = block.asked;
    }
  }
  figures.blocks = static_cast<int>(blocks.size());
  return figures;
}

BlockWatch::BlockWatch() : blocks_(new BlockTiming[kCapacity]), capacity_(kCapacity) {}

void BlockWatch::Asked() {
  const std::size_t at = asked_.load(std::memory_order_relaxed);
  if (at >= capacity_) return;
  blocks_[at].asked = WallSeconds();
  // Stored after the time is written, so a thread that acquires the count also sees that entry.
  asked_.store(at + 1, std::memory_order_release);
}

void BlockWatch::Mixed() {
  // The device's thread notes a request and then mixes that block, so the
  // block mixed is the one asked for last.
  const std::size_t asked = asked_.load(std::memory_order_relaxed);
  if (asked == 0 || asked > capacity_) return;
  blocks_[asked - 1].mixed = WallSeconds();
  mixed_.store(asked, std::memory_order_release);
}

void BlockWatch::Begin() {
  // A block already requested but not yet mixed falls before this index and is left out.
  begin_.store(asked_.load(std::memory_order_acquire), std::memory_order_release);
}

std::vector<BlockTiming> BlockWatch::Blocks() const {
  const std::size_t from = begin_.load(std::memory_order_acquire);
  const std::size_t to = mixed_.load(std::memory_order_acquire);
  if (to <= from) return {};
  return std::vector<BlockTiming>(blocks_.get() + from, blocks_.get() + to);
}

void BlockWatch::WatchMixes(SoundControl& sound) {
  auto* mixer = dynamic_cast<Mixer*>(&sound);
  if (mixer == nullptr) throw std::logic_error("the sound control is not our mixer");
  // The tap holds a bare pointer to this watch, so the watch must outlive the mixing.
  mixer->SetTap([this](const float*, int) { Mixed(); });
}

}  // namespace velo::bench
