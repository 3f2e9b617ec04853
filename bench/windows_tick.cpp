// The tick of the Windows programs on their own desktop: 200 back-to-back
// pause units through SDL's Windows audio, each waited for in the live
// window's WaitForAudio (asleep on the message queue until the audio device
// wakes it), as the programs wait; and what that waiting costs the CPU.
// Figures are printed as "name value unit" lines, as the other benchmarks
// print theirs. Run it in a game folder: it plays the game's spacer.
//
//   windows_tick_bench.exe      (bench/windows_live.sh runs it under Wine)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "audio/playback.h"
#include "desktop/open_desktop.h"
#include "figures.h"
#include "sound/device_sound.h"

// Last: windows.h defines Yield() as a macro, which the desktop's Yield
// must not meet. It names OpenDesktop for the ANSI or wide function too.
#include <windows.h>
#undef OpenDesktop

namespace {

double ProcessCpuSeconds() {
  FILETIME created, ended, kernel, user;
  ::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel, &user);
  const auto seconds = [](const FILETIME& time) {
    const ULONGLONG ticks =
        (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<double>(ticks) / 1e7;  // 100-ns units
  };
  return seconds(kernel) + seconds(user);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velo;
  auto desktop = OpenDesktop("windows_tick_bench", argc, argv);
  if (!desktop) return 1;
  desktop->ShowTitle("Velo 7 tick benchmark");
  Desktop* const woken = desktop.get();
  auto sound = OpenDeviceSound(desktop->Folder(), "windows_tick_bench", [woken] { woken->Wake(); });
  Playback p{*desktop, *sound};
  p.spacer = sound->LoadWave("spacer.wav");
  // The first second of a WASAPI stream is slower than the rest: the
  // programs' start-up sounds cover it, and so do these units.
  Pause(p, 10);

  constexpr int kTicks = 200;
  std::vector<double> ticks;
  const double cpuStart = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  auto last = start;
  for (int i = 0; i < kTicks; ++i) {
    Pause(p, 1);
    const auto now = std::chrono::steady_clock::now();
    ticks.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  const double wall = std::chrono::duration<double>(last - start).count();
  const double cpu = ProcessCpuSeconds() - cpuStart;

  const bench::Spread spread = bench::SpreadOf(ticks);
  bench::PrintFigure("windows_tick_median", spread.median, "ms");
  bench::PrintFigure("windows_tick_p99", spread.p99, "ms");
  bench::PrintFigure("windows_tick_max", spread.max, "ms");
  bench::PrintFigure(
      "windows_ticks_off_by_over_2ms",
      static_cast<double>(std::count_if(ticks.begin(), ticks.end(),
                                        [](double tick) { return std::abs(tick - 100.0) > 2.0; })),
      "ticks");
  bench::PrintFigure("windows_waiting_in_pause_cpu", 100 * cpu / wall, "%core");
  return 0;
}
