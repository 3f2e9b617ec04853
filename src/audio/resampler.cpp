/*
 * Renders a sound at a given speed by summing, for each output frame, the source frames around its
 * position, weighted by a windowed sinc. The kernel is computed once, on first use, and read back
 * by linear interpolation between table entries. Resample stretches it to suit the speed and picks
 * source frames by fixed-point position, wrapping them for a loop and leaving out those beyond the
 * ends otherwise.
 */
#include "audio/resampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace velo {
namespace {

constexpr int kZeroCrossings = 12;
constexpr int kTablePhases = 512;  // table entries per source sample
constexpr double kKaiserBeta = 8.6;
// Keeps the transition band below the Nyquist frequency it guards.
constexpr double kCutoffMargin = 0.92;

// Sums the power series of the modified Bessel function, each term made from the one before, until
// a term is too small to change the sum.
double BesselI0(double x) {
  double sum = 1.0, term = 1.0;
  for (int k = 1; k < 50; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
    if (term < sum * 1e-17) break;
  }
  return sum;
}

// The windowed sinc at unit cutoff, sampled kTablePhases times per zero
// crossing from 0 to kZeroCrossings; the kernel is symmetric.
const std::vector<float>& KernelTable() {
  static const std::vector<float> table = [] {
    // The loop fills entries 0 to 6144. Kernel interpolates from entry 6143 at most, so its read
    // of `index + 1` stays within the table.
    std::vector<float> t(kZeroCrossings * kTablePhases + 2, 0.0f);
    const double norm = BesselI0(kKaiserBeta);
    for (int i = 0; i <= kZeroCrossings * kTablePhases; ++i) {
      const double x = static_cast<double>(i) / kTablePhases;
      const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
      const double r = x / kZeroCrossings;
      const double window = BesselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / norm;
      t[static_cast<std::size_t>(i)] = static_cast<float>(sinc * window);
    }
    return t;
  }();
  return table;
}

inline float Kernel(const std::vector<float>& table, double x) {
  const double at = std::abs(x) * kTablePhases;
  const auto index = static_cast<std::size_t>(at);
  if (index >= static_cast<std::size_t>(kZeroCrossings * kTablePhases)) return 0.0f;
  const float frac = static_cast<float>(at - static_cast<double>(index));
  return table[index] + (table[index + 1] - table[index]) * frac;
}

}  // namespace

void Resample(const WaveData& wave, bool looping, std::uint64_t position, std::uint64_t step,
              int frames, float* out) {
  const int channels = wave.channels;
  const std::int64_t length = wave.frames;
  // Returning here also keeps a zero `loopLength` out of the modulo below.
  if (length <= 0 || wave.silent) {
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * channels, 0.0f);
    return;
  }
  const auto& table = KernelTable();
  const double speed = static_cast<double>(step) / static_cast<double>(kPositionOne);
  // At speed 1 or slower the cutoff is 0.92 and `reach` is 14 source frames; at speed 2 they are
  // 0.46 and 27, so faster sounds cost more per frame.
  const double cutoff = std::min(1.0, 1.0 / std::max(speed, 1e-9)) * kCutoffMargin;
  const int reach = static_cast<int>(std::ceil(kZeroCrossings / cutoff));
  const float* samples = wave.samples.data();
  const std::uint64_t loopLength = static_cast<std::uint64_t>(length) << kPositionFractionBits;

  std::uint64_t pos = looping ? position % loopLength : position;
  for (int f = 0; f < frames; ++f) {
    const std::int64_t whole = static_cast<std::int64_t>(pos >> kPositionFractionBits);
    const double frac =
        static_cast<double>(pos & (kPositionOne - 1)) / static_cast<double>(kPositionOne);
    float acc[2] = {0.0f, 0.0f};
    // Takes `reach` frames on each side of a point between `whole` and `whole + 1`: with `whole`
    // 100 and `reach` 14, frames 87 to 114.
    const std::int64_t first = whole - reach + 1;
    const std::int64_t last = whole + reach;
    // When the whole window lies within the sound, the inner loop can skip wrapping and end
    // checks.
    const bool inside = first >= 0 && last < length;
    for (std::int64_t i = first; i <= last; ++i) {
      const float weight = Kernel(table, (frac - static_cast<double>(i - whole)) * cutoff);
      if (weight == 0.0f) continue;
      std::int64_t index = i;
      if (!inside) {
        if (looping) {
          index %= length;
          // The remainder keeps the sign of `i`: in a loop of 10 frames, -3 gives -3 and becomes
          // 7.
          if (index < 0) index += length;
        } else if (i < 0 || i >= length) {
          continue;
        }
      }
      const float* frame = samples + index * channels;
      acc[0] += frame[0] * weight;
      if (channels == 2) acc[1] += frame[1] * weight;
    }
    // Stretching the kernel by 1 / cutoff raises the sum of its weights by about as much; this
    // brings the level back.
    out[f * channels] = acc[0] * static_cast<float>(cutoff);
    if (channels == 2) out[f * channels + 1] = acc[1] * static_cast<float>(cutoff);
    pos += step;
    // A modulo and not one subtraction, as a step may be longer than a very short loop.
    if (looping && pos >= loopLength) pos %= loopLength;
  }
}

}  // namespace velo
