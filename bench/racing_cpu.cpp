// What the sound costs the CPU on the real output path: a program waiting
// for a key with nothing playing, then racing, 16 looping engines whose
// pitch and pan change every tick of 100 ms. Counts every thread of the
// process (the audio callback included), not the sound server's.
#include <cmath>
#include <cstdio>
#include <vector>

#include "audio/playback.h"
#include "bench_desktop.h"
#include "bench_support.h"
#include "sound/device_sound.h"

int main() {
  using namespace velo;
  bench::BenchFolder folder;
  bench::BenchDesktop desktop(folder.Path());
  auto sound = OpenDeviceSound(folder.Path(), "velo7bench", [&desktop] { desktop.Wake(); });
  Playback p{desktop, *sound};
  p.spacer = sound->LoadWave("spacer.wav");

  // Waiting: the loop of WaitForKey with no key coming.
  {
    const double cpu = bench::ProcessCpuSeconds();
    const double start = bench::WallSeconds();
    while (bench::WallSeconds() - start < 5.0) desktop.WaitForInput(1.0);
    const double wall = bench::WallSeconds() - start;
    bench::PrintFigure("waiting_for_key_cpu", 100 * (bench::ProcessCpuSeconds() - cpu) / wall,
                       "%core");
  }

  constexpr int kVoices = 16;
  std::vector<BufferId> engines;
  for (int v = 0; v < kVoices; ++v) {
    engines.push_back(sound->LoadWave("engine.wav"));
    sound->PlayLooping(engines.back());
  }
  const double cpu = bench::ProcessCpuSeconds();
  const double start = bench::WallSeconds();
  constexpr int kTicks = 100;
  for (int tick = 0; tick < kTicks; ++tick) {
    for (int v = 0; v < kVoices; ++v) {
      const double sweep = 0.5 + 0.5 * std::sin(0.07 * tick + v * 0.4);
      sound->SetFrequency(engines[static_cast<std::size_t>(v)],
                          static_cast<std::int32_t>(8000 + 82000 * sweep));
      sound->SetPan(engines[static_cast<std::size_t>(v)],
                    static_cast<std::int32_t>(3000 * std::sin(0.1 * tick + v)));
    }
    Pause(p, 1);
  }
  const double wall = bench::WallSeconds() - start;
  bench::PrintFigure("racing_16_voices_cpu", 100 * (bench::ProcessCpuSeconds() - cpu) / wall,
                     "%core");
  return 0;
}
