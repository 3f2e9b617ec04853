#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sound/wave_file.h"

namespace velo {

// Positions in a sound are fixed-point source frames with 32 fraction bits,
// so the mixer's timing and its rendering agree to the frame by plain
// integer arithmetic.
constexpr int kPositionFractionBits = 32;
constexpr std::uint64_t kPositionOne = std::uint64_t{1} << kPositionFractionBits;

// Windowed-sinc interpolation (Kaiser window, 12 zero crossings). When a
// sound plays faster than the output rate the cutoff follows the output's
// Nyquist frequency, so a sped-up engine does not fold its upper harmonics
// back down as audible aliases.
//
// The filter is kept as polyphase tables, one per cutoff band, built the
// first time a band is needed and kept for the resampler's life: a voice's
// pitch changes every tenth of a second, and recomputing the kernel for every
// tap was where the mixer spent its time.
class Resampler {
 public:
  Resampler();
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // Renders `frames` output frames of `wave` into `out` (interleaved with
  // the wave's own channel count), starting at source `position` and
  // advancing `step` per output frame. Looping sounds wrap around; a sound
  // played once reads silence beyond its ends.
  void Render(const WaveData& wave, bool looping, std::uint64_t position, std::uint64_t step,
              int frames, float* out);

 private:
  struct Table;
  const Table& TableFor(std::uint64_t step);

  std::vector<std::unique_ptr<Table>> tables_;  // by cutoff band, built on demand
  std::vector<float> window_;                   // taps gathered near a sound's ends
};

}  // namespace velo
