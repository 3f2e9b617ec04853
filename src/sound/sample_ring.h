#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <vector>

namespace velo {

// A queue of samples between exactly one producing thread and one consuming
// thread, with no lock: the audio callback hands blocks to a writer without
// ever waiting for it, allocating, or making a system call.
class SampleRing {
 public:
  // Holds at least `capacity` samples.
  explicit SampleRing(std::size_t capacity) : buffer_(std::bit_ceil(capacity)) {}

  // Producer: queues all `count` samples, or none when they do not fit.
  bool Push(const float* samples, std::size_t count) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    const std::size_t tail = tail_.load(std::memory_order_acquire);
    if (buffer_.size() - (head - tail) < count) return false;
    const std::size_t at = head & (buffer_.size() - 1);
    const std::size_t first = std::min(count, buffer_.size() - at);
    std::copy(samples, samples + first, buffer_.begin() + static_cast<std::ptrdiff_t>(at));
    std::copy(samples + first, samples + count, buffer_.begin());
    head_.store(head + count, std::memory_order_release);
    return true;
  }

  // Consumer: takes up to `max` samples; returns how many.
  std::size_t Pop(float* out, std::size_t max) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t head = head_.load(std::memory_order_acquire);
    const std::size_t count = std::min(max, head - tail);
    const std::size_t at = tail & (buffer_.size() - 1);
    const std::size_t first = std::min(count, buffer_.size() - at);
    std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(at), first, out);
    std::copy_n(buffer_.begin(), count - first, out + first);
    tail_.store(tail + count, std::memory_order_release);
    return count;
  }

 private:
  std::vector<float> buffer_;
  // Counts of samples ever pushed and popped; they only grow, and wrap
  // around harmlessly.
  alignas(64) std::atomic<std::size_t> head_{0};
  alignas(64) std::atomic<std::size_t> tail_{0};
};

}  // namespace velo
