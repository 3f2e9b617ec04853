// The game's tick on the real output path: back-to-back pause units through
// the audio device (or the silent output when there is none), each waited
// for as a program waits. Also what waiting costs the CPU.
//
//   tick_cadence_bench [--runs N] [--busy N]
//
// A run is 200 units. The first unit of all waits for the device to start
// and is given apart (tick_first); the figures of a run are of its own 200.
// With --runs, N runs follow each other on the same device, each with its
// own median, p99, max and count of ticks off by more than 2 ms, and the
// figures carry the run's number (tick_run3_p99): one slow moment of the
// machine shows in the run it fell in and not in the others. With --busy, N
// busy processes at nice 0 load the cores for the whole measurement, and
// the figures are named tick_busy... instead.
//
// The ticks are also heard: each unit opens with a one-frame mark, the
// mixed output is recorded (as VELO7_RECORD records a game), and the
// spacing of the marks in the recording is the tick as it reached the
// device (tick_heard_...). A unit joined to the end of the one before it is
// 100 ms there however late the program came back to play it; only a unit
// whose start the device had already taken as silence is longer.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/playback.h"
#include "bench_desktop.h"
#include "bench_support.h"
#include "recording_timeline.h"
#include "sound/device_sound.h"
#include "sound/wave_file.h"

namespace {

constexpr int kTicksPerRun = 200;
constexpr double kUnitMs = 100.0;
constexpr double kOffMs = 2.0;

int CountOff(const std::vector<double>& ticks) {
  return static_cast<int>(std::count_if(
      ticks.begin(), ticks.end(), [](double tick) { return std::abs(tick - kUnitMs) > kOffMs; }));
}

// The pause unit with a mark on its first frame: 100 ms at 22050 Hz.
void WriteMarkedUnit(const std::filesystem::path& path) {
  std::vector<double> samples(2205, 0.0);
  samples[0] = 0.5;
  velo::bench::WriteMonoWave(path, 22050, samples);
}

// The spacing of the marks in the one recording in `folder`, in ms; empty
// when there is no readable recording.
std::vector<double> HeardTicks(const std::filesystem::path& folder) {
  std::vector<double> ticks;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".wav") continue;
    const auto wave = velo::LoadWaveFile(entry.path());
    if (!wave || wave->channels != 2) return ticks;
    constexpr float kMarkThreshold = 0.1F;
    // A mark rings for a few frames after resampling; the next one is at
    // least half a unit later.
    constexpr std::uint64_t kSkipFrames = 44100 / 20;
    std::optional<std::uint64_t> previous;
    std::uint64_t from = 0;
    while (auto mark =
               velo::bench::FirstSoundingFrame(wave->samples, from, UINT64_MAX, kMarkThreshold)) {
      if (previous) ticks.push_back(static_cast<double>(*mark - *previous) * 1000.0 / 44100.0);
      previous = mark;
      from = *mark + kSkipFrames;
    }
    return ticks;
  }
  return ticks;
}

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
  WriteMarkedUnit(folder.Path() / "marked.wav");
  bench::BenchDesktop desktop(folder.Path());
  auto sound = OpenDeviceSound(folder.Path(), "velo7bench", [&desktop] { desktop.Wake(); });
  const char* driver = SDL_GetCurrentAudioDriver();
  std::fprintf(stderr, "# tick cadence through: %s\n", driver ? driver : "the silent output");
  Playback p{desktop, *sound};
  p.spacer = sound->LoadWave("marked.wav");

  double last = bench::WallSeconds();
  Pause(p, 1);
  const double firstEnd = bench::WallSeconds();
  bench::PrintFigure(name + "_first", (firstEnd - last) * 1000, "ms");
  last = firstEnd;

  std::vector<double> all;
  int runsWithOffTicks = 0;
  const double cpuStart = bench::ProcessCpuSeconds();
  for (int run = 1; run <= runs; ++run) {
    std::vector<double> ticks;
    for (int i = 0; i < kTicksPerRun; ++i) {
      Pause(p, 1);
      const double now = bench::WallSeconds();
      ticks.push_back((now - last) * 1000);
      last = now;
    }
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      if (std::abs(ticks[i] - kUnitMs) > kOffMs)
        std::fprintf(stderr, "# run %d tick %zu: %.1f ms\n", run, i + 1, ticks[i]);
    }
    const bench::Spread spread = bench::SpreadOf(ticks);
    const int off = CountOff(ticks);
    runsWithOffTicks += off > 0;
    const std::string prefix = runs == 1 ? name : name + "_run" + std::to_string(run);
    bench::PrintFigure(prefix + "_median", spread.median, "ms");
    bench::PrintFigure(prefix + "_p99", spread.p99, "ms");
    bench::PrintFigure(prefix + "_max", spread.max, "ms");
    bench::PrintFigure(prefix + "_off_by_over_2ms", off, "ticks");
    all.insert(all.end(), ticks.begin(), ticks.end());
  }
  const double wall = last - firstEnd;
  const double cpu = bench::ProcessCpuSeconds() - cpuStart;
  if (runs > 1) {
    bench::PrintFigure(name + "_all_median", bench::SpreadOf(all).median, "ms");
    bench::PrintFigure(name + "_runs_with_ticks_off", runsWithOffTicks, "runs");
  }
  // The mean tick over every unit: the cadence in the long run, which a
  // late unit followed by a short one leaves unchanged.
  bench::PrintFigure(name + "_mean", wall * 1000 / static_cast<double>(all.size()), "ms");
  if (busy == 0) bench::PrintFigure("waiting_in_pause_cpu", 100 * cpu / wall, "%core");

  sound.reset();  // the recording is written out and closed
  // One mark a unit; the spacing after the last one is not known, so the
  // heard units are as many as the program's ticks, offset by one.
  const std::vector<double> heardTicks = HeardTicks(heard);
  if (heardTicks.size() != all.size()) {
    std::printf("%s_heard_p99 n/a ms %zu marks found in the recording for %zu units\n",
                name.c_str(), heardTicks.empty() ? 0 : heardTicks.size() + 1, all.size() + 1);
    return 0;
  }
  for (std::size_t i = 0; i < heardTicks.size(); ++i) {
    if (std::abs(heardTicks[i] - kUnitMs) > kOffMs)
      std::fprintf(stderr, "# heard unit %zu: %.1f ms\n", i, heardTicks[i]);
  }
  const bench::Spread heardSpread = bench::SpreadOf(heardTicks);
  bench::PrintFigure(name + "_heard_median", heardSpread.median, "ms");
  bench::PrintFigure(name + "_heard_p99", heardSpread.p99, "ms");
  bench::PrintFigure(name + "_heard_max", heardSpread.max, "ms");
  bench::PrintFigure(name + "_heard_off_by_over_2ms", CountOff(heardTicks), "ticks");
  if (runs > 1) {
    // The heard units in runs of 200 as well (each a unit earlier than the
    // program's run): the worst run's p99, and how many runs had a unit off.
    double worstP99 = 0.0;
    int runsOff = 0;
    for (std::size_t from = 0; from < heardTicks.size(); from += kTicksPerRun) {
      const std::size_t to = std::min(heardTicks.size(), from + kTicksPerRun);
      const std::vector<double> run(heardTicks.begin() + static_cast<std::ptrdiff_t>(from),
                                    heardTicks.begin() + static_cast<std::ptrdiff_t>(to));
      worstP99 = std::max(worstP99, bench::SpreadOf(run).p99);
      runsOff += CountOff(run) > 0;
    }
    bench::PrintFigure(name + "_heard_worst_run_p99", worstP99, "ms");
    bench::PrintFigure(name + "_heard_runs_with_units_off", runsOff, "runs");
  }
  return 0;
}
