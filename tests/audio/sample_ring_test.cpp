// The recorder's lock-free queue between the audio thread and its writer.
#include "sound/sample_ring.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace velo {
namespace {

TEST(SampleRing, BlocksThatDoNotFitAreRefusedWhole) {
  SampleRing ring(8);
  const float block[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_TRUE(ring.Push(block, 6));
  EXPECT_FALSE(ring.Push(block, 3));  // two free, three asked
  float out[8] = {};
  EXPECT_EQ(ring.Pop(out, 4), 4u);
  EXPECT_TRUE(ring.Push(block, 6));  // wraps around the end
  EXPECT_EQ(ring.Pop(out, 8), 8u);
  const float expected[8] = {5, 6, 1, 2, 3, 4, 5, 6};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], expected[i]) << i;
  EXPECT_EQ(ring.Pop(out, 8), 0u);
}

TEST(SampleRing, EverySampleArrivesOnceAndInOrderAcrossThreads) {
  // A small ring and uneven blocks, so both ends wrap and meet all the time.
  SampleRing ring(64);
  constexpr int kSamples = 2'000'000;
  std::thread producer([&ring] {
    std::vector<float> block(48);
    int next = 0, size = 1;
    while (next < kSamples) {
      size = size % 47 + 1;
      const int count = std::min(size, kSamples - next);
      for (int i = 0; i < count; ++i)
        block[static_cast<std::size_t>(i)] = static_cast<float>(next + i);
      if (ring.Push(block.data(), static_cast<std::size_t>(count))) next += count;
    }
  });
  std::vector<float> out(37);
  int expected = 0, misplaced = 0;
  while (expected < kSamples) {
    const std::size_t count = ring.Pop(out.data(), out.size());
    for (std::size_t i = 0; i < count; ++i) misplaced += out[i] != static_cast<float>(expected++);
  }
  producer.join();
  EXPECT_EQ(misplaced, 0);
}

}  // namespace
}  // namespace velo
