/*
 * Makes the test sounds for a tick benchmark and turns what was recorded of them back into
 * figures. WriteMark builds its samples and hands them to WriteMonoWave; once a recording exists,
 * MarkSpacing measures the gaps between marks in it, and PrintTickRuns cuts such a list into runs
 * and judges each gap against 100 ms. Nothing is kept in memory between calls: the wave files on
 * disk and the returned list are the only links.
 */
#include "marks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>

#include "figures.h"
#include "sound/wave_file.h"

namespace velo::bench {
namespace {

constexpr double kUnitMs = 100.0;
constexpr double kOffMs = 2.0;

// The limit itself still passes: a tick of 102.0 ms is not counted, one of 97.9 ms is.
int CountOff(const std::vector<double>& ticks) {
  return static_cast<int>(std::count_if(
      ticks.begin(), ticks.end(), [](double tick) { return std::abs(tick - kUnitMs) > kOffMs; }));
}

}  // namespace

void WriteMonoWave(const std::filesystem::path& path, int sampleRate,
                   const std::vector<double>& samples) {
  const auto header =
      PcmWaveHeader(sampleRate, 1, 16, static_cast<std::uint32_t>(samples.size() * 2));
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(header.data()), header.size());
  for (double s : samples) {
    // Scaling by 32767 keeps both -1 and 1 within 16 bits. The low byte goes first whatever the
    // machine's byte order: 0.5 gives 16384, written as 00 40.
    const auto value = static_cast<std::int16_t>(std::lround(s * 32767));
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
    out.write(bytes, 2);
  }
}

void WriteMark(const std::filesystem::path& path, int frames) {
  std::vector<double> samples(static_cast<std::size_t>(std::max(1, frames)), 0.0);
  // The length is at least one frame, so this index exists even when `frames` is zero or negative.
  // Half scale stands well above the threshold MarkSpacing looks for.
  samples[0] = 0.5;
  WriteMonoWave(path, 22050, samples);
}

std::vector<double> MarkSpacing(const std::filesystem::path& folder, int channel) {
  std::vector<double> ticks;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".wav") continue;
    const auto wave = LoadWaveFile(entry.path());
    // The first .wav met decides the result; an unreadable or non-stereo one ends the search with
    // an empty list.
    if (!wave || wave->channels != 2) return ticks;
    constexpr float kMarkThreshold = 0.1F;
    // A mark rings for a few frames after resampling; the next one is at
    // least half a unit later.
    constexpr std::size_t kSkipFrames = 44100 / 20;
    const std::size_t frames = wave->samples.size() / 2;
    std::optional<std::size_t> previous;
    for (std::size_t f = 0; f < frames; ++f) {
      if (std::abs(wave->samples[2 * f + static_cast<std::size_t>(channel)]) < kMarkThreshold)
        continue;
      // The first mark only sets the starting point, so n marks give n - 1 gaps. Marks at frames
      // 1000 and 5410 are 4410 frames apart, which is 100 ms.
      if (previous) ticks.push_back(static_cast<double>(f - *previous) * 1000.0 / 44100.0);
      previous = f;
      f += kSkipFrames;
    }
    return ticks;
  }
  return ticks;
}

void PrintTickRuns(const std::string& name, const std::vector<double>& ticks, int runs,
                   int perRun) {
  int runsOff = 0;
  double worstP99 = 0.0;
  for (int run = 0; run < runs; ++run) {
    const std::size_t from = static_cast<std::size_t>(run) * static_cast<std::size_t>(perRun);
    // With 250 ticks and 100 per run, the third run covers ticks 200 to 249, and a fourth would
    // start past the end and stop the loop.
    const std::size_t to = std::min(ticks.size(), from + static_cast<std::size_t>(perRun));
    if (from >= to) break;
    const std::vector<double> part(ticks.begin() + static_cast<std::ptrdiff_t>(from),
                                   ticks.begin() + static_cast<std::ptrdiff_t>(to));
    for (std::size_t i = 0; i < part.size(); ++i) {
      if (std::abs(part[i] - kUnitMs) > kOffMs)
        std::fprintf(stderr, "# %s run %d tick %zu: %.1f ms\n", name.c_str(), run + 1, i + 1,
                     part[i]);
    }
    const Spread spread = SpreadOf(part);
    const int off = CountOff(part);
    runsOff += off > 0;
    worstP99 = std::max(worstP99, spread.p99);
    const std::string prefix = runs == 1 ? name : name + "_run" + std::to_string(run + 1);
    PrintFigure(prefix + "_median", spread.median, "ms");
    PrintFigure(prefix + "_p99", spread.p99, "ms");
    PrintFigure(prefix + "_max", spread.max, "ms");
    PrintFigure(prefix + "_off_by_over_2ms", off, "ticks");
  }
  if (runs > 1) {
    // This median is taken over all the ticks together, not over the runs' medians.
    PrintFigure(name + "_all_median", SpreadOf(ticks).median, "ms");
    PrintFigure(name + "_worst_run_p99", worstP99, "ms");
    PrintFigure(name + "_runs_with_ticks_off", runsOff, "runs");
  }
}

}  // namespace velo::bench
