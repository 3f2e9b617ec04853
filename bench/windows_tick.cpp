// The tick of the Windows programs on their own desktop: 200 back-to-back
// pause units through SDL's Windows audio, each waited for in the live
// window's WaitForAudio (asleep on the message queue until the audio device
// wakes it), as the programs wait; and what that waiting costs the CPU.
// As the Linux tick benchmark does, it also hears the ticks: each unit opens
// with a one-frame mark on the right, each tick starts a marked sound on the
// left as a race tick starts its call-outs, the output is recorded, and the
// marks' spacing is the tick as heard (windows_tick_heard_..., the units;
// windows_tick_sounds_..., the tick's sounds). Figures are printed as
// "name value unit" lines, as the other benchmarks print theirs. Run it in
// a game folder: it writes its two marked sounds and its recording there
// and removes them when it is done.
//
//   windows_tick_bench.exe      (bench/windows_live.sh runs it under Wine)
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "audio/playback.h"
#include "desktop/open_desktop.h"
#include "figures.h"
#include "marks.h"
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
  const std::filesystem::path folder = desktop->Folder();
  const std::filesystem::path heard = folder / "tick-bench-recording";
  std::filesystem::create_directory(heard);
  _putenv_s("VELO7_RECORD", heard.string().c_str());
  bench::WriteMark(folder / "tick-bench-unit.wav", 2205);
  bench::WriteMark(folder / "tick-bench-call.wav", 441);
  Desktop* const woken = desktop.get();
  auto sound = OpenDeviceSound(folder, "windows_tick_bench", [woken] { woken->Wake(); });
  Playback p{*desktop, *sound};
  p.spacer = sound->LoadWave("tick-bench-unit.wav");
  sound->SetPan(p.spacer, 10000);
  const BufferId call = sound->LoadWave("tick-bench-call.wav");
  sound->SetPan(call, -10000);
  // The first second of a WASAPI stream is slower than the rest: the
  // programs' start-up sounds cover it, and so do these units.
  Pause(p, 10);

  constexpr int kTicks = 200;
  std::vector<double> ticks;
  const double cpuStart = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  auto last = start;
  for (int i = 0; i < kTicks; ++i) {
    sound->PlayOnce(call);
    Pause(p, 1);
    const auto now = std::chrono::steady_clock::now();
    ticks.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  const double wall = std::chrono::duration<double>(last - start).count();
  const double cpu = ProcessCpuSeconds() - cpuStart;
  bench::PrintTickRuns("windows_tick", ticks, 1, kTicks);
  bench::PrintFigure("windows_waiting_in_pause_cpu", 100 * cpu / wall, "%core");

  sound.reset();  // the recording is written out and closed
  // The ten units of the start are heard too: the last 200 spacings of the
  // units are the ticks', and the tick's sounds have one fewer.
  std::vector<double> units = bench::MarkSpacing(heard, 1);
  const std::vector<double> sounds = bench::MarkSpacing(heard, 0);
  if (units.size() >= ticks.size() && sounds.size() + 1 == ticks.size()) {
    units.erase(units.begin(), units.end() - static_cast<std::ptrdiff_t>(ticks.size()));
    bench::PrintTickRuns("windows_tick_heard", units, 1, kTicks);
    bench::PrintTickRuns("windows_tick_sounds", sounds, 1, kTicks);
  } else {
    std::printf("windows_tick_sounds_p99 n/a ms %zu unit and %zu tick marks found\n", units.size(),
                sounds.size());
  }
  std::error_code ignored;
  std::filesystem::remove_all(heard, ignored);
  std::filesystem::remove(folder / "tick-bench-unit.wav", ignored);
  std::filesystem::remove(folder / "tick-bench-call.wav", ignored);
  return 0;
}
