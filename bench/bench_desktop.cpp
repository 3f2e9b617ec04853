#include "bench_desktop.h"

#include <poll.h>

#include <algorithm>
#include <cmath>

#include "desktop/clock.h"

namespace velo::bench {

// No event source to wait on: poll() with nothing to watch sleeps for its
// timeout, as waiting for an event that does not come would.
void BenchDesktop::Yield() {
  ::poll(nullptr, 0, 1);
}

// Nothing can come, so the whole wait is slept, as the live desktops sleep
// it when no key comes (they wake at least every 50 ms to look for signals).
void BenchDesktop::WaitForInput(double longestSeconds) {
  ::poll(nullptr, 0, static_cast<int>(std::clamp(std::ceil(longestSeconds * 1000.0), 1.0, 50.0)));
}

double BenchDesktop::Timer() {
  return SecondsSinceLocalMidnight();
}

}  // namespace velo::bench
