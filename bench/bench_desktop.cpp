#include "bench_desktop.h"

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "desktop/clock.h"

namespace velo::bench {

// No event source to wait on: poll() with nothing to watch sleeps for its
// timeout, as waiting for an event that does not come would.
void BenchDesktop::Yield() {
  ::poll(nullptr, 0, 1);
}

namespace {
// As the live desktops: they wake at least every 50 ms to look for signals.
constexpr std::chrono::microseconds kLongestWait(50'000);
constexpr std::chrono::microseconds kMillisecond(1000);
}  // namespace

// No key can come, so the whole wait is slept, in whole milliseconds as the
// live desktops sleep it.
void BenchDesktop::WaitForInput(double longestSeconds) {
  const timespec timeout = TimespecOf(WaitOf(longestSeconds, kMillisecond, kLongestWait));
  ::ppoll(nullptr, 0, &timeout, nullptr);
}

// To the microsecond, as the live desktops wait for the end of a sound.
void BenchDesktop::WaitForAudio(double longestSeconds) {
  pollfd wake{wake_.Fd(), POLLIN, 0};
  const timespec timeout =
      TimespecOf(WaitOf(longestSeconds, std::chrono::microseconds(1), kLongestWait));
  ::ppoll(&wake, 1, &timeout, nullptr);
  wake_.Drain();
}

void BenchDesktop::TellProblem(const std::string& line) {
  std::fprintf(stderr, "# %s\n", line.c_str());
}

double BenchDesktop::Timer() {
  return SecondsSinceLocalMidnight();
}

}  // namespace velo::bench
