/*
 * Places a known word in a recording in two passes. Plain correlation on the averaged copies picks
 * a rough spot, then the full-rate samples around it are scored by the share of the word's energy
 * they explain. Both copies must come from the same averaging, or their steps would not line up.
 */
#include "word_fit.h"

namespace velo::bench {
namespace {

double Dot(const float* a, const float* b, std::size_t n) {
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) sum += static_cast<double>(a[i]) * b[i];
  return sum;
}

}  // namespace

std::vector<float> Coarse(const std::vector<float>& stereo) {
  // The divisions drop an incomplete last group: 10 stereo frames give 2 values.
  std::vector<float> coarse(stereo.size() / 2 / kCoarseFrames);
  for (std::size_t i = 0; i < coarse.size(); ++i) {
    float sum = 0.0f;
    for (std::size_t k = 0; k < 2 * kCoarseFrames; ++k) sum += stereo[i * 2 * kCoarseFrames + k];
    coarse[i] = sum / (2 * kCoarseFrames);
  }
  return coarse;
}

WordReference MakeWordReference(std::string name, std::vector<float> stereo) {
  WordReference ref{std::move(name), std::move(stereo), {}, 0.0};
  ref.energy = Dot(ref.stereo.data(), ref.stereo.data(), ref.stereo.size());
  ref.coarse = Coarse(ref.stereo);
  return ref;
}

double Explained(const std::vector<float>& recording, std::uint64_t frame,
                 const WordReference& ref) {
  if (frame * 2 + ref.stereo.size() > recording.size() || ref.energy <= 0.0) return -1.0;
  // The score is 1 for the word alone, 0 for it at half loudness and -1 for silence.
  const double cross = Dot(recording.data() + frame * 2, ref.stereo.data(), ref.stereo.size());
  // What taking the word away there takes off the recording's energy,
  // against the word's own energy.
  return (2.0 * cross - ref.energy) / ref.energy;
}

WordFit BestPlace(const std::vector<float>& recording, const std::vector<float>& coarse,
                  std::uint64_t from, std::uint64_t to, const WordReference& ref) {
  // The fit points at the caller's reference, which must outlive it.
  WordFit fit{from, -1.0, &ref};
  const std::size_t n = ref.coarse.size();
  if (n == 0) return fit;
  std::uint64_t peak = from / kCoarseFrames;
  double peakValue = -1e300;
  for (std::uint64_t c = from / kCoarseFrames; c < to / kCoarseFrames && c + n <= coarse.size();
       ++c) {
    if (const double v = Dot(coarse.data() + c, ref.coarse.data(), n); v > peakValue) {
      peakValue = v;
      peak = c;
    }
  }
  // The averaging blurs the place by a coarse step either way.
  const std::uint64_t centre = peak * kCoarseFrames;
  // Comparing before subtracting keeps the unsigned value from wrapping. With from 100 and centre
  // 104, the scan starts at 100, not 96.
  const std::uint64_t lowest =
      centre > from + 2 * kCoarseFrames ? centre - 2 * kCoarseFrames : from;
  for (std::uint64_t frame = lowest; frame <= centre + 2 * kCoarseFrames && frame < to; ++frame) {
    // Only a strictly better score replaces the fit, so the earliest of equal places wins.
    if (const double e = Explained(recording, frame, ref); e > fit.explained) {
      fit.frame = frame;
      fit.explained = e;
    }
  }
  return fit;
}

}  // namespace velo::bench
