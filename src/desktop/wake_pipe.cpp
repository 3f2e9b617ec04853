#include "desktop/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>

namespace velo {

std::timespec TimespecOf(std::chrono::microseconds wait) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
  std::timespec spec{};
  spec.tv_sec = static_cast<std::time_t>(seconds.count());
  spec.tv_nsec = static_cast<long>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(wait - seconds).count());
  return spec;
}

WakePipe::WakePipe() {
  int ends[2];
  if (::pipe(ends) != 0) return;
  for (int end : ends) {
    ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    // Programs started by the game must not inherit it.
    ::fcntl(end, F_SETFD, FD_CLOEXEC);
  }
  readEnd_ = ends[0];
  writeEnd_ = ends[1];
}

WakePipe::~WakePipe() {
  if (readEnd_ >= 0) ::close(readEnd_);
  if (writeEnd_ >= 0) ::close(writeEnd_);
}

void WakePipe::Wake() noexcept {
  if (writeEnd_ < 0) return;
  // A full pipe is already readable: the byte is not needed then.
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(writeEnd_, &byte, 1);
}

void WakePipe::Drain() noexcept {
  if (readEnd_ < 0) return;
  std::array<char, 256> bytes;
  while (::read(readEnd_, bytes.data(), bytes.size()) > 0) {
  }
}

}  // namespace velo
