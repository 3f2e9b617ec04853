#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace velo {
class SoundControl;
}

namespace velo::bench {

// One block the audio device took: when it asked for it and when the
// callback had it mixed, in seconds on WallSeconds' clock.
struct BlockTiming {
  double asked = 0.0;
  double mixed = 0.0;
};

struct BlockFigures {
  int blocks = 0;
  int late = 0;
  double longestCallbackMs = 0.0;  // from the device's request to the block mixed
  double longestGapMs = 0.0;       // between two requests
};

// A block is late when it is mixed more than one block period after it was
// due. The first block is due when the device asks for it; every later one
// is due one period after the one before it was due, or when the device
// asks for it if that is sooner (the device's own pace, which a busy moment
// of the machine only delays; a device up to 0.2% slower than its nominal
// rate keeps its pace too). SDL asks the sound server to hold one block, so
// a block mixed later than that leaves the server nothing to play and the
// listener hears a gap. After a late block the pace starts again from the
// moment the device asked for it: the time lost stays lost, and the blocks
// after it are judged by where the device now stands, so a stall counts
// once. (Checked against the private PulseAudio server's own count: a
// callback held up 20 ms made it run dry never, one held up 25 ms every
// time.) A device that asks for several blocks at once is ahead of its
// pace when it does; this rule takes that as its pace and would count
// blocks late that are not. Devices measured here do not: the first
// blocks, which a server takes in a burst as it starts, are left out by
// starting the watch once the device plays.
BlockFigures JudgeBlocks(const std::vector<BlockTiming>& blocks, double periodSeconds);

// Notes the two moments of every block from the audio device's thread,
// without locking or allocating there.
class BlockWatch {
 public:
  BlockWatch();
  // The device asks for a block (OpenDeviceSound's onBlock).
  void Asked();
  // The block is mixed (the mixer's tap, at the end of the mix).
  void Mixed();
  // The blocks asked for from now on are the ones Blocks() gives.
  void Begin();
  // Every block asked for since Begin and mixed by now.
  std::vector<BlockTiming> Blocks() const;
  // Makes `sound` (the sound control OpenDeviceSound made) tell this watch
  // when each block is mixed.
  void WatchMixes(SoundControl& sound);

 private:
  std::unique_ptr<BlockTiming[]> blocks_;
  std::size_t capacity_;
  std::atomic<std::size_t> asked_{0};
  std::atomic<std::size_t> mixed_{0};
  std::atomic<std::size_t> begin_{0};
};

}  // namespace velo::bench
