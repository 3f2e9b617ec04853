// How the load benchmarks tell a late block: a wrong rule would report
// drop-outs that were not heard, or hide the ones that were.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "block_watch.h"

namespace velo::bench {
namespace {

constexpr double kPeriod = 1024.0 / 44100.0;

// `count` blocks: block k asked for at asked(k), its callback taking
// callback(k) seconds.
std::vector<BlockTiming> Blocks(int count, const std::function<double(int)>& asked,
                                const std::function<double(int)>& callback) {
  std::vector<BlockTiming> blocks;
  for (int k = 0; k < count; ++k) blocks.push_back({asked(k), asked(k) + callback(k)});
  return blocks;
}

TEST(JudgeBlocks, CountsBlocksMixedAfterTheDeviceRanOutAndEachStallOnce) {
  auto steady = [](int k) { return 5.0 + k * kPeriod; };
  auto quick = [](int) { return 0.001; };
  struct Case {
    const char* name;
    std::function<double(int)> asked;
    std::function<double(int)> callback;
    int late;
    double longestCallbackMs;
  };
  const Case cases[] = {
      {"steady", steady, quick, 0, 1.0},
      // Held up within a period (a lock, a page fault): the server still had
      // the block before; 20 ms is what the real server was seen to bear.
      {"slow callback within a period", steady, [](int k) { return k == 50 ? 0.020 : 0.001; }, 0,
       20.0},
      {"slow callbacks past a period", steady,
       [](int k) { return k == 50 || k == 90 ? 0.030 : 0.001; }, 2, 30.0},
      // The server asks up to 5 ms late now and then and on pace after.
      {"jittery requests", [](int k) { return 5.0 + k * kPeriod + (k % 3 == 1 ? 0.005 : 0.0); },
       quick, 0, 1.0},
      // A request 40 ms late, and the device on from there: one drop-out.
      {"stall", [](int k) { return 5.0 + k * kPeriod + (k >= 60 ? 0.040 : 0.0); }, quick, 1, 1.0},
      // A device 0.1% slow falls a second behind its nominal pace in twenty
      // minutes without ever running dry.
      {"slow device", [](int k) { return 5.0 + k * kPeriod * 1.001; }, quick, 0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BlockFigures figures = JudgeBlocks(Blocks(52'000, c.asked, c.callback), kPeriod);
    EXPECT_EQ(figures.blocks, 52'000);
    EXPECT_EQ(figures.late, c.late);
    EXPECT_NEAR(figures.longestCallbackMs, c.longestCallbackMs, 1e-6);
  }
}

}  // namespace
}  // namespace velo::bench
