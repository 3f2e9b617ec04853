#include "sound/resampler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

namespace velo {
namespace {

constexpr int kZeroCrossings = 12;
constexpr double kKaiserBeta = 8.6;
// Keeps the transition band below the Nyquist frequency it guards.
constexpr double kCutoffMargin = 0.92;

// Rows per source sample of a polyphase table; between two rows the
// coefficients are interpolated linearly, which stays ~90 dB below the signal.
constexpr int kPhaseBits = 8;
constexpr int kPhases = 1 << kPhaseBits;
constexpr int kAlphaBits = kPositionFractionBits - kPhaseBits;

// Above the output rate the cutoff falls in steps of a twelfth of an octave,
// always rounded down, so it is never more than 6% below the ideal and never
// above it. The mixer plays at most 200 kHz (speed 4.5); past speed 8 the
// cutoff stops falling.
constexpr int kBandsPerOctave = 12;
constexpr int kBands = 3 * kBandsPerOctave + 1;
// Tap counts are padded to a multiple of this so the inner loops vectorise.
constexpr int kTapAlign = 8;

double BesselI0(double x) {
  double sum = 1.0, term = 1.0;
  for (int k = 1; k < 50; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
    if (term < sum * 1e-17) break;
  }
  return sum;
}

// The windowed sinc at unit cutoff, finely sampled from 0 to kZeroCrossings:
// the polyphase tables are cut from it. The kernel is symmetric.
constexpr int kFineSteps = 512;  // per zero crossing
const std::vector<float>& FineKernel() {
  static const std::vector<float> table = [] {
    std::vector<float> t(kZeroCrossings * kFineSteps + 2, 0.0f);
    const double norm = BesselI0(kKaiserBeta);
    for (int i = 0; i <= kZeroCrossings * kFineSteps; ++i) {
      const double x = static_cast<double>(i) / kFineSteps;
      const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
      const double r = x / kZeroCrossings;
      const double window = BesselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / norm;
      t[static_cast<std::size_t>(i)] = static_cast<float>(sinc * window);
    }
    return t;
  }();
  return table;
}

double FineKernelAt(double x) {
  const auto& table = FineKernel();
  const double at = std::abs(x) * kFineSteps;
  const auto index = static_cast<std::size_t>(at);
  if (index >= static_cast<std::size_t>(kZeroCrossings * kFineSteps)) return 0.0;
  const double frac = at - static_cast<double>(index);
  return table[index] + (table[index + 1] - table[index]) * frac;
}

double CutoffOf(int band) {
  return kCutoffMargin * std::exp2(-static_cast<double>(band) / kBandsPerOctave);
}
int ReachOf(double cutoff) {
  return static_cast<int>(std::ceil(kZeroCrossings / cutoff));
}
int PaddedTaps(int reach) {
  return (2 * reach + kTapAlign - 1) / kTapAlign * kTapAlign;
}
int MaxTaps() {
  return PaddedTaps(ReachOf(CutoffOf(kBands - 1)));
}

int BandFor(std::uint64_t step) {
  if (step <= kPositionOne) return 0;
  const double speed = static_cast<double>(step) / static_cast<double>(kPositionOne);
  const int band = static_cast<int>(std::ceil(kBandsPerOctave * std::log2(speed)));
  return std::clamp(band, 0, kBands - 1);
}

// Sum of src[j] * (coef[j] + alpha * delta[j]) over the taps. Written out as
// independent accumulators so the compiler keeps them in vector registers.
float DotMono(const float* src, const float* coef, const float* delta, float alpha, int taps) {
  static_assert(kTapAlign == 8, "one accumulator per lane");
  float a0 = 0, a1 = 0, a2 = 0, a3 = 0, a4 = 0, a5 = 0, a6 = 0, a7 = 0;
  for (int j = 0; j < taps; j += kTapAlign) {
    const float* s = src + j;
    const float* c = coef + j;
    const float* d = delta + j;
    a0 += s[0] * (c[0] + alpha * d[0]);
    a1 += s[1] * (c[1] + alpha * d[1]);
    a2 += s[2] * (c[2] + alpha * d[2]);
    a3 += s[3] * (c[3] + alpha * d[3]);
    a4 += s[4] * (c[4] + alpha * d[4]);
    a5 += s[5] * (c[5] + alpha * d[5]);
    a6 += s[6] * (c[6] + alpha * d[6]);
    a7 += s[7] * (c[7] + alpha * d[7]);
  }
  return ((a0 + a4) + (a1 + a5)) + ((a2 + a6) + (a3 + a7));
}

void DotStereo(const float* src, const float* coef, const float* delta, float alpha, int taps,
               float* out) {
  float l0 = 0, l1 = 0, l2 = 0, l3 = 0, r0 = 0, r1 = 0, r2 = 0, r3 = 0;
  for (int j = 0; j < taps; j += 4) {
    const float* s = src + 2 * j;
    const float* c = coef + j;
    const float* d = delta + j;
    const float w0 = c[0] + alpha * d[0], w1 = c[1] + alpha * d[1];
    const float w2 = c[2] + alpha * d[2], w3 = c[3] + alpha * d[3];
    l0 += s[0] * w0;
    r0 += s[1] * w0;
    l1 += s[2] * w1;
    r1 += s[3] * w1;
    l2 += s[4] * w2;
    r2 += s[5] * w2;
    l3 += s[6] * w3;
    r3 += s[7] * w3;
  }
  out[0] = (l0 + l2) + (l1 + l3);
  out[1] = (r0 + r2) + (r1 + r3);
}

}  // namespace

// Row p holds the weights for a position p/kPhases past a source sample,
// followed by the difference to row p + 1. Tap j weighs source sample
// whole - reach + 1 + j. Every row sums to one, so no phase is louder than
// another.
struct Resampler::Table {
  explicit Table(int band) {
    const double cutoff = CutoffOf(band);
    reach = ReachOf(cutoff);
    taps = PaddedTaps(reach);
    std::vector<float> rows(static_cast<std::size_t>(kPhases + 1) * taps, 0.0f);
    for (int p = 0; p <= kPhases; ++p) {
      const double phase = static_cast<double>(p) / kPhases;
      float* row = rows.data() + static_cast<std::ptrdiff_t>(p) * taps;
      double sum = 0.0;
      for (int j = 0; j < 2 * reach; ++j) {
        const double weight = FineKernelAt((j - reach + 1 - phase) * cutoff);
        row[j] = static_cast<float>(weight);
        sum += weight;
      }
      for (int j = 0; j < 2 * reach; ++j) row[j] = static_cast<float>(row[j] / sum);
    }
    weights.resize(static_cast<std::size_t>(kPhases) * 2 * taps);
    for (int p = 0; p < kPhases; ++p) {
      const float* row = rows.data() + static_cast<std::ptrdiff_t>(p) * taps;
      float* coef = weights.data() + static_cast<std::ptrdiff_t>(p) * 2 * taps;
      for (int j = 0; j < taps; ++j) {
        coef[j] = row[j];
        coef[taps + j] = row[taps + j] - row[j];
      }
    }
  }

  int reach = 0;
  int taps = 0;
  std::vector<float> weights;
};

Resampler::Resampler() : tables_(kBands), window_(static_cast<std::size_t>(2 * MaxTaps())) {}
Resampler::~Resampler() = default;

const Resampler::Table& Resampler::TableFor(std::uint64_t step) {
  auto& table = tables_[static_cast<std::size_t>(BandFor(step))];
  if (!table) table = std::make_unique<Table>(BandFor(step));
  return *table;
}

void Resampler::Render(const WaveData& wave, bool looping, std::uint64_t position,
                       std::uint64_t step, int frames, float* out) {
  const int channels = wave.channels;
  const std::int64_t length = wave.frames;
  if (length <= 0 || wave.silent) {
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * channels, 0.0f);
    return;
  }
  const float* samples = wave.samples.data();
  const std::uint64_t loopLength = static_cast<std::uint64_t>(length) << kPositionFractionBits;
  std::uint64_t pos = looping ? position % loopLength : position;
  // Reads sample `index`, wrapped when looping, silent outside the sound.
  auto sampleAt = [&](std::int64_t index, int channel) {
    if (looping) {
      index %= length;
      if (index < 0) index += length;
    } else if (index < 0 || index >= length) {
      return 0.0f;
    }
    return samples[index * channels + channel];
  };
  auto advance = [&] {
    pos = pos > std::numeric_limits<std::uint64_t>::max() - step ? pos : pos + step;
    if (looping && pos >= loopLength) pos %= loopLength;
  };

  // A sound at exactly the output rate, on a sample boundary, needs no
  // filter: its samples are the output.
  if (step == kPositionOne && (pos & (kPositionOne - 1)) == 0) {
    for (int f = 0; f < frames; ++f) {
      const auto whole = static_cast<std::int64_t>(pos >> kPositionFractionBits);
      for (int c = 0; c < channels; ++c) out[f * channels + c] = sampleAt(whole, c);
      advance();
    }
    return;
  }

  const Table& table = TableFor(step);
  const int taps = table.taps;
  float* window = window_.data();
  for (int f = 0; f < frames; ++f) {
    const auto whole = static_cast<std::int64_t>(pos >> kPositionFractionBits);
    const auto fraction = static_cast<std::uint32_t>(pos & (kPositionOne - 1));
    const float* coef =
        table.weights.data() + static_cast<std::ptrdiff_t>(fraction >> kAlphaBits) * 2 * taps;
    const float alpha = static_cast<float>(fraction & ((1u << kAlphaBits) - 1)) *
                        (1.0f / static_cast<float>(1u << kAlphaBits));
    const std::int64_t first = whole - table.reach + 1;
    float* frame = out + static_cast<std::ptrdiff_t>(f) * channels;
    if (!looping && (first >= length || first + taps <= 0)) {
      for (int c = 0; c < channels; ++c) frame[c] = 0.0f;
      advance();
      continue;
    }
    const float* source = samples + first * channels;
    if (first < 0 || first + taps > length) {
      // Near an end: gather the taps, wrapped or padded with silence.
      for (int j = 0; j < taps; ++j) {
        for (int c = 0; c < channels; ++c) window[j * channels + c] = sampleAt(first + j, c);
      }
      source = window;
    }
    if (channels == 2) {
      DotStereo(source, coef, coef + taps, alpha, taps, frame);
    } else {
      frame[0] = DotMono(source, coef, coef + taps, alpha, taps);
    }
    advance();
  }
}

}  // namespace velo
