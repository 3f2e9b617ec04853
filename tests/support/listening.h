#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Measuring what was mixed: stereo samples, interleaved, as the mixer hands
// them to the device and as recordings hold them.
namespace velo::testing {

// RMS of one channel (0 left, 1 right) over frames [from, to); the whole
// of it when `to` is 0.
double Rms(std::span<const float> stereo, int channel, std::size_t from = 0, std::size_t to = 0);

// The frames where a click begins: a peak above 0.5 in the left channel.
// Sounds written by WriteClick (wave_writer.h) start with one.
std::vector<std::uint64_t> ClickOnsets(std::span<const float> stereo);

}  // namespace velo::testing
