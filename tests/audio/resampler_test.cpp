// The resampler on its own: what comes out of a pure tone at any speed.
#include "sound/resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace velo {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// `frames` of a tone with `cyclesPerSample` cycles per source frame; in a
// stereo wave the right channel runs a quarter period ahead of the left.
WaveData Tone(int channels, std::int64_t frames, double cyclesPerSample) {
  WaveData wave;
  wave.sampleRate = 11025;
  wave.channels = channels;
  wave.bitsPerSample = 16;
  wave.frames = frames;
  wave.silent = false;
  for (std::int64_t i = 0; i < frames; ++i) {
    const double phase = kTwoPi * cyclesPerSample * static_cast<double>(i);
    wave.samples.push_back(static_cast<float>(0.5 * std::sin(phase)));
    if (channels == 2) wave.samples.push_back(static_cast<float>(0.5 * std::cos(phase)));
  }
  return wave;
}

// Level (dB) of what is left of `signal` once the best-fitting sinusoid at
// `cyclesPerFrame` is taken out, relative to that sinusoid: how far from a
// pure tone the output is. Also gives the sinusoid's amplitude.
double ResidualDb(const std::vector<double>& signal, double cyclesPerFrame, double* amplitude) {
  double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
  for (std::size_t i = 0; i < signal.size(); ++i) {
    const double s = std::sin(kTwoPi * cyclesPerFrame * static_cast<double>(i));
    const double c = std::cos(kTwoPi * cyclesPerFrame * static_cast<double>(i));
    ss += s * s, sc += s * c, cc += c * c, ys += signal[i] * s, yc += signal[i] * c;
  }
  const double det = ss * cc - sc * sc;
  const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
  double residual = 0;
  for (std::size_t i = 0; i < signal.size(); ++i) {
    const double fit = a * std::sin(kTwoPi * cyclesPerFrame * static_cast<double>(i)) +
                       b * std::cos(kTwoPi * cyclesPerFrame * static_cast<double>(i));
    residual += (signal[i] - fit) * (signal[i] - fit);
  }
  *amplitude = std::hypot(a, b);
  const double fitPower = *amplitude * *amplitude / 2 * static_cast<double>(signal.size());
  return 10 * std::log10(residual / fitPower);
}

TEST(Resampler, APureToneStaysPureAtEverySpeedInMonoAndStereo) {
  struct Case {
    double speed;           // source frames per output frame
    double cyclesPerFrame;  // of the tone in the source
  };
  // Slow (upsampling), exactly the output rate but off the sample grid,
  // and fast enough to need the lowered cutoffs, up to the mixer's limit;
  // the output tone stays well inside the pass band.
  const Case cases[] = {{0.25, 0.05}, {1.0, 0.1}, {1.37, 0.07}, {2.9, 0.04}, {4.53, 0.02}};
  Resampler resampler;
  for (int channels : {1, 2}) {
    for (const Case c : cases) {
      SCOPED_TRACE(testing::Message() << channels << " channels, speed " << c.speed);
      // A loop of whole periods, so its seam is part of the tone.
      const double periods = std::round(4000 * c.cyclesPerFrame);
      const WaveData wave = Tone(channels, 4000, periods / 4000);
      const auto step = static_cast<std::uint64_t>(c.speed * static_cast<double>(kPositionOne));
      // Starts between two samples, so the interpolation is never bypassed.
      const std::uint64_t start = 123 * kPositionOne + kPositionOne / 3;
      constexpr int kFrames = 8000;
      std::vector<float> out(static_cast<std::size_t>(kFrames * channels));
      // In uneven pieces, as the mixer asks for them.
      std::uint64_t position = start;
      for (int done = 0; done < kFrames;) {
        const int piece = std::min(kFrames - done, 1 + done % 977);
        resampler.Render(wave, true, position, step, piece, out.data() + done * channels);
        position += step * static_cast<std::uint64_t>(piece);
        done += piece;
      }
      const double outCycles = periods / 4000 * static_cast<double>(step) / kPositionOne;
      for (int channel = 0; channel < channels; ++channel) {
        std::vector<double> signal;
        for (int f = 0; f < kFrames; ++f)
          signal.push_back(out[static_cast<std::size_t>(f * channels + channel)]);
        double amplitude = 0;
        EXPECT_LT(ResidualDb(signal, outCycles, &amplitude), -80.0) << "channel " << channel;
        EXPECT_NEAR(amplitude, 0.5, 0.5 * 0.01) << "channel " << channel;
      }
    }
  }
}

TEST(Resampler, ASoundPlayedOnceIsSilentBeyondItsEnd) {
  Resampler resampler;
  const WaveData wave = Tone(1, 200, 0.05);
  std::vector<float> out(600);
  resampler.Render(wave, false, 400 * kPositionOne, kPositionOne / 2, 600, out.data());
  for (float sample : out) ASSERT_EQ(sample, 0.0f);
  // Ten samples before the end at half speed: the end comes 20 frames in and
  // the filter reaches 14 samples (28 frames) past it.
  resampler.Render(wave, false, 190 * kPositionOne, kPositionOne / 2, 600, out.data());
  EXPECT_NE(out[0], 0.0f);
  for (std::size_t f = 50; f < out.size(); ++f) ASSERT_EQ(out[f], 0.0f) << f;
}

}  // namespace
}  // namespace velo
