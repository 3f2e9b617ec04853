#include "desktop/wake_pipe.h"

#include <poll.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace velo {
namespace {

bool Readable(const WakePipe& pipe) {
  pollfd fd{pipe.Fd(), POLLIN, 0};
  return ::poll(&fd, 1, 0) == 1 && (fd.revents & POLLIN) != 0;
}

TEST(WakePipe, AWakeIsSeenUntilDrainedAndWakesBeyondThePipesRoomNeverBlock) {
  WakePipe pipe;
  ASSERT_GE(pipe.Fd(), 0);
  EXPECT_FALSE(Readable(pipe));
  pipe.Wake();
  EXPECT_TRUE(Readable(pipe));
  pipe.Drain();
  EXPECT_FALSE(Readable(pipe));

  // The audio device wakes about 43 times a second whether anyone drains or
  // not; a full pipe must not stall its thread. Far more than a pipe holds:
  std::thread device([&pipe] {
    for (int i = 0; i < 200000; ++i) pipe.Wake();
  });
  device.join();
  EXPECT_TRUE(Readable(pipe));
  pipe.Drain();
  EXPECT_FALSE(Readable(pipe));
}

TEST(WakePipe, AWaitBecomesAPollTimeoutToTheMicrosecond) {
  const timespec spec = TimespecOf(std::chrono::microseconds(2'000'345));
  EXPECT_EQ(spec.tv_sec, 2);
  EXPECT_EQ(spec.tv_nsec, 345'000);
}

}  // namespace
}  // namespace velo
