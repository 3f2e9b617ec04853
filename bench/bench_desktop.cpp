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
int WaitMs(double longestSeconds) {
  return static_cast<int>(std::clamp(std::ceil(longestSeconds * 1000.0), 1.0, 50.0));
}
}  // namespace

// No key can come, so the whole wait is slept, as the live desktops sleep it
// (they wake at least every 50 ms to look for signals).
void BenchDesktop::WaitForInput(double longestSeconds) {
  ::poll(nullptr, 0, WaitMs(longestSeconds));
}

void BenchDesktop::WaitForAudio(double longestSeconds) {
  pollfd wake{wake_.Fd(), POLLIN, 0};
  ::poll(&wake, 1, WaitMs(longestSeconds));
  wake_.Drain();
}

void BenchDesktop::TellProblem(const std::string& line) {
  std::fprintf(stderr, "# %s\n", line.c_str());
}

double BenchDesktop::Timer() {
  return SecondsSinceLocalMidnight();
}

}  // namespace velo::bench
