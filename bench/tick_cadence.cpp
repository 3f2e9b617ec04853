// The game's tick on the real output path: back-to-back pause units through
// the audio device (or the silent output when there is none), each waited
// for as a program waits, and the sound a race tick starts when its unit
// ends. Also what waiting costs the CPU.
//
//   tick_cadence_bench [--runs N] [--busy N]
//
// A run is 200 ticks. The first unit of all waits for the device to start
// and is given apart (tick_first). With --runs, N runs follow each other on
// the same device, each with its own median, p99, max and count of ticks off
// by more than 2 ms, and the figures carry the run's number (tick_run3_p99):
// one slow moment of the machine shows in the run it fell in and not in the
// others. With --busy, N busy processes at nice 0 load the cores for the
// whole measurement, and the figures are named tick_busy... instead.
//
// Three views of the same ticks:
//  - tick_...: when the program came back from each unit, on the wall
//    clock. A late wake-up of the machine shows here.
//  - tick_heard_...: where each unit landed in the mixed output. Each unit
//    opens with a one-frame mark on the right; the output is recorded (as
//    VELO7_RECORD records a game) and the marks' spacing read off.
//  - tick_sounds_...: where the sound each tick starts (a one-frame mark on
//    the left, played as the tick begins, as a race tick plays its call-outs)
//    landed in the output: the rhythm the player hears.
// A program that comes back late still acts at its unit's end while the
// device has not taken the frames after it, so the heard figures keep
// 100 ms where the program's own do not; only a tick whose start the device
// had already taken is longer there.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/playback.h"
#include "bench_desktop.h"
#include "bench_support.h"
#include "marks.h"
#include "sound/device_sound.h"

namespace {

constexpr int kTicksPerRun = 200;

}  // namespace

int main(int argc, char** argv) {
  using namespace velo;
  const int runs = std::max(1, static_cast<int>(bench::FlagNumber(argc, argv, "--runs", 1)));
  const int busy = std::max(0, static_cast<int>(bench::FlagNumber(argc, argv, "--busy", 0)));
  const std::string name = busy > 0 ? "tick_busy" : "tick";
  bench::BusyLoad load(busy);
  if (busy > 0) std::fprintf(stderr, "# %d busy processes at nice 0\n", load.Running());

  bench::BenchFolder folder;
  const std::filesystem::path heard = folder.Path() / "heard";
  std::filesystem::create_directory(heard);
  setenv("VELO7_RECORD", heard.c_str(), 1);
  bench::WriteMark(folder.Path() / "unit.wav", 2205);
  bench::WriteMark(folder.Path() / "call.wav", 441);
  bench::BenchDesktop desktop(folder.Path());
  auto sound = OpenDeviceSound(folder.Path(), "velo7bench", [&desktop] { desktop.Wake(); });
  const char* driver = SDL_GetCurrentAudioDriver();
  std::fprintf(stderr, "# tick cadence through: %s\n", driver ? driver : "the silent output");
  Playback p{desktop, *sound};
  p.spacer = sound->LoadWave("unit.wav");
  sound->SetPan(p.spacer, 10000);
  const BufferId call = sound->LoadWave("call.wav");
  sound->SetPan(call, -10000);

  double last = bench::WallSeconds();
  Pause(p, 1);
  const double firstEnd = bench::WallSeconds();
  bench::PrintFigure(name + "_first", (firstEnd - last) * 1000, "ms");
  last = firstEnd;

  std::vector<double> ticks;
  const double cpuStart = bench::ProcessCpuSeconds();
  for (int i = 0; i < runs * kTicksPerRun; ++i) {
    sound->PlayOnce(call);
    Pause(p, 1);
    const double now = bench::WallSeconds();
    ticks.push_back((now - last) * 1000);
    last = now;
  }
  const double wall = last - firstEnd;
  const double cpu = bench::ProcessCpuSeconds() - cpuStart;
  bench::PrintTickRuns(name, ticks, runs, kTicksPerRun);
  // The mean tick over every unit: the cadence in the long run, which a
  // late unit followed by a short one leaves unchanged.
  bench::PrintFigure(name + "_mean", wall * 1000 / static_cast<double>(ticks.size()), "ms");
  if (busy == 0) bench::PrintFigure("waiting_in_pause_cpu", 100 * cpu / wall, "%core");

  sound.reset();  // the recording is written out and closed
  // One mark a unit and a tick: as many spacings as ticks for the units
  // (the first unit's included), one fewer for the tick's sounds.
  const std::vector<double> units = bench::MarkSpacing(heard, 1);
  const std::vector<double> sounds = bench::MarkSpacing(heard, 0);
  if (units.size() != ticks.size() || sounds.size() + 1 != ticks.size()) {
    std::printf("%s_sounds_p99 n/a ms %zu unit marks and %zu tick marks found for %zu ticks\n",
                name.c_str(), units.empty() ? 0 : units.size() + 1,
                sounds.empty() ? 0 : sounds.size() + 1, ticks.size());
    return 0;
  }
  bench::PrintTickRuns(name + "_heard", units, runs, kTicksPerRun);
  bench::PrintTickRuns(name + "_sounds", sounds, runs, kTicksPerRun);
  return 0;
}
