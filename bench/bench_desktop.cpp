#include "bench_desktop.h"

#include <poll.h>

#include "desktop/clock.h"

namespace velo::bench {

// No event source to wait on: poll() with nothing to watch sleeps for its
// timeout, as waiting for an event that does not come would.
void BenchDesktop::Yield() {
  ::poll(nullptr, 0, 1);
}

double BenchDesktop::Timer() {
  return SecondsSinceLocalMidnight();
}

}  // namespace velo::bench
