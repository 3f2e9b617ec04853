/*
 * Measures interleaved stereo by frame: sample 2f is the left channel of frame f, 2f + 1 the
 * right.
 */
#include "support/listening.h"

#include <cmath>

namespace velo::testing {

double Rms(std::span<const float> stereo, int channel, std::size_t from, std::size_t to) {
  if (to == 0) to = stereo.size() / 2;
  double sum = 0;
  for (std::size_t f = from; f < to; ++f) {
    const double s = stereo[2 * f + static_cast<std::size_t>(channel)];
    sum += s * s;
  }
  // An empty range gives silence instead of a division by zero.
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

std::vector<std::uint64_t> ClickOnsets(std::span<const float> stereo) {
  std::vector<std::uint64_t> onsets;
  const std::size_t frames = stereo.size() / 2;
  for (std::size_t f = 0; f + 1 < frames; ++f) {
    const float s = stereo[2 * f];
    // Strict on the rise only, so a flat peak counts once: 0.2, 0.8, 0.8, 0.3 gives frame 1.
    if (s > 0.5f && (f == 0 || s > stereo[2 * f - 2]) && s >= stereo[2 * f + 2]) {
      onsets.push_back(f);
    }
  }
  return onsets;
}

}  // namespace velo::testing
