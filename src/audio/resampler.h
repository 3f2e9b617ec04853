#pragma once

#include <cstdint>

#include "audio/wave_file.h"

namespace velo {

// Positions in a sound are fixed-point source frames with 32 fraction bits,
// so the mixer's timing and its rendering agree to the frame by plain
// integer arithmetic.
constexpr int kPositionFractionBits = 32;
constexpr std::uint64_t kPositionOne = std::uint64_t{1} << kPositionFractionBits;

// Adds nothing and keeps no state: renders `frames` output frames of `wave`
// into `out` (interleaved with the wave's own channel count), starting at
// source `position` and advancing `step` per output frame. Looping sounds wrap
// around; a sound played once reads silence beyond its ends.
//
// Windowed-sinc interpolation (Kaiser window, 12 zero crossings). When the
// sound plays faster than the output rate the cutoff follows the output's
// Nyquist frequency, so a sped-up engine does not fold its upper harmonics
// back down as audible aliases.
void Resample(const WaveData& wave, bool looping, std::uint64_t position, std::uint64_t step,
              int frames, float* out);

}  // namespace velo
