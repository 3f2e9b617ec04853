// The game's tick on the real output path: 200 back-to-back pause units
// through the audio device (or the silent output when there is none), each
// waited for in Yield as a program waits. Also what waiting costs the CPU.
#include <SDL.h>

#include <algorithm>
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
  const char* driver = SDL_GetCurrentAudioDriver();
  std::fprintf(stderr, "# tick cadence through: %s\n", driver ? driver : "the silent output");
  Playback p{desktop, *sound};
  p.spacer = sound->LoadWave("spacer.wav");

  constexpr int kTicks = 200;
  std::vector<double> ticks;
  const double cpuStart = bench::ProcessCpuSeconds();
  const double start = bench::WallSeconds();
  double last = start;
  for (int i = 0; i < kTicks; ++i) {
    Pause(p, 1);
    const double now = bench::WallSeconds();
    ticks.push_back((now - last) * 1000);
    last = now;
  }
  const double wall = last - start;
  const double cpu = bench::ProcessCpuSeconds() - cpuStart;

  std::vector<double> sorted = ticks;
  std::sort(sorted.begin(), sorted.end());
  auto at = [&sorted](double fraction) {
    return sorted[static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1))];
  };
  bench::PrintFigure("tick_first", ticks.front(), "ms");
  bench::PrintFigure("tick_median", at(0.5), "ms");
  bench::PrintFigure("tick_p99", at(0.99), "ms");
  bench::PrintFigure("tick_max", sorted.back(), "ms");
  bench::PrintFigure("ticks_200_total", wall, "s");
  const auto off = std::count_if(ticks.begin(), ticks.end(),
                                 [](double tick) { return std::abs(tick - 100.0) > 2.0; });
  bench::PrintFigure("ticks_off_by_over_2ms", static_cast<double>(off), "ticks");
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    if (std::abs(ticks[i] - 100.0) > 2.0)
      std::fprintf(stderr, "# tick %zu: %.1f ms\n", i, ticks[i]);
  }
  bench::PrintFigure("waiting_in_pause_cpu", 100 * cpu / wall, "%core");
  return 0;
}
