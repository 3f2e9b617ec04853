#pragma once

#include <chrono>
#include <ctime>

namespace velo {

// A wait as the timeout of ppoll(), which watches the pipe with the input.
std::timespec TimespecOf(std::chrono::microseconds wait);

// Lets another thread end a wait on file descriptors at once: the waiting
// thread polls Fd() along with its input, and Wake() makes it readable.
// Wake() never blocks and is safe from any thread, the audio device's
// included; wakes that come while one is still pending merge into it.
class WakePipe {
 public:
  WakePipe();
  ~WakePipe();
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;

  // -1 when no pipe could be made; waits then simply run their full time.
  int Fd() const { return readEnd_; }
  void Wake() noexcept;
  // Takes back every wake so far; for the waiting thread, after its poll.
  void Drain() noexcept;

 private:
  int readEnd_ = -1;
  int writeEnd_ = -1;
};

}  // namespace velo
