// How many voices one core can mix in real time: 16 looping engines whose
// pitch changes every 100 ms across the game's range (an 11025 Hz file played
// from 8 kHz to 90 kHz, below and above the output rate), mixed offline.
#include <cmath>
#include <vector>

#include "bench_support.h"
#include "sound/mixer.h"

int main() {
  using namespace velo;
  bench::BenchFolder folder;
  // Nothing pulls but this loop; the clock never runs ahead of the mix.
  Mixer mixer(folder.Path(), Mixer::Stopped());

  constexpr int kVoices = 16;
  constexpr int kBlock = 1024;
  constexpr double kSeconds = 30.0;
  std::vector<BufferId> voices;
  for (int v = 0; v < kVoices; ++v) {
    voices.push_back(mixer.LoadWave("engine.wav"));
    mixer.SetPan(voices.back(), (v - kVoices / 2) * 600);
    mixer.PlayLooping(voices.back());
  }

  std::vector<float> out(2 * kBlock);
  const auto blocks = static_cast<long>(kSeconds * Mixer::kOutputRate / kBlock);
  std::uint64_t frame = 0, nextChange = 0;
  const double start = bench::ThreadCpuSeconds();
  for (long b = 0; b < blocks; ++b) {
    if (frame >= nextChange) {
      const double t = static_cast<double>(frame) / Mixer::kOutputRate;
      for (int v = 0; v < kVoices; ++v) {
        const double sweep = 0.5 + 0.5 * std::sin(0.7 * t + v * 0.4);
        mixer.SetFrequency(voices[static_cast<std::size_t>(v)],
                           static_cast<std::int32_t>(8000 + 82000 * sweep));
      }
      nextChange += Mixer::kOutputRate / 10;
    }
    mixer.Mix(out.data(), kBlock);
    frame += kBlock;
  }
  const double cpu = bench::ThreadCpuSeconds() - start;
  const double mixedSeconds = static_cast<double>(frame) / Mixer::kOutputRate;
  const double throughput = kVoices * mixedSeconds / cpu;
  bench::PrintFigure("mixer_voice_seconds_per_cpu_second", throughput, "voice-s/cpu-s");
  bench::PrintFigure("mixer_16_voices_cpu", 100.0 * kVoices / throughput, "%core");
  return 0;
}
