// The soak: a long session of the whole game simulated, the launcher and
// the five race programs handing over to each other race after race, with
// crashes, spin-outs, races left with Escape, races run again, the speech
// rate changed now and then. It prints what was raced, the memory after the
// first and the last race (it should not grow), the CPU time and the
// simulated time, one figure a line as "name value unit". Every fault found
// is printed on standard error and the exit code is 1.
//
// Memory is taken after each race, once its sound control and its part of
// the trace are gone, three ways: the resident set as it is; the resident
// set once the allocator has handed its free pages back (glibc keeps the
// heap at the high-water mark of the longest race, so the first figure
// climbs with the longest race seen so far, leak or not); and the bytes
// the heap holds in use, which only a leak makes grow.
//
//   soak_bench [races [seed]]     100 races, seed 7 unless told

#include "sim/soak.h"

#include <malloc.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "sim/sound_pack.h"

namespace {

// A game folder in the temporary folder holding only the delivered sounds.
class GameFolder {
 public:
  GameFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velo7-soak-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~GameFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

long HeapInUseKiB() {
  const struct mallinfo2 heap = ::mallinfo2();
  return static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  using velo::bench::PrintFigure;
  using velo::bench::ResidentKiB;
  const int races = argc > 1 ? std::atoi(argv[1]) : 100;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 7u;
  if (races < 1) {
    std::fprintf(stderr, "usage: soak_bench [races [seed]]\n");
    return 2;
  }
  GameFolder folder;
  if (folder.Path().empty() || velo::LinkSoundPack(folder.Path()) == 0) {
    std::fprintf(stderr, "soak_bench: no game folder with the sound pack\n");
    return 2;
  }

  const auto plan = velo::sim::MakeSoakPlan(races, seed);
  struct Memory {
    long residentKiB = 0;
    long trimmedResidentKiB = 0;
    long heapInUseKiB = 0;
  };
  std::vector<Memory> afterRace(static_cast<std::size_t>(races) + 1);
  std::vector<long> heapAtProgramStartKiB;
  // Taking the memory (trimming the heap above all) is no part of the game.
  double measuringCpuSeconds = 0.0;
  velo::sim::SoakOptions options;
  options.folder = folder.Path();
  // Late in the evening, so the session runs on past midnight.
  options.startTime = 21 * 3600.0;
  options.onRaceEnd = [&afterRace, &measuringCpuSeconds](int race) {
    if (race < 1 || race >= static_cast<int>(afterRace.size())) return;
    const double start = velo::bench::ProcessCpuSeconds();
    Memory& memory = afterRace[static_cast<std::size_t>(race)];
    memory.residentKiB = ResidentKiB();
    ::malloc_trim(0);
    memory.trimmedResidentKiB = ResidentKiB();
    memory.heapInUseKiB = HeapInUseKiB();
    measuringCpuSeconds += velo::bench::ProcessCpuSeconds() - start;
  };
  options.onProgramStart = [&heapAtProgramStartKiB] {
    heapAtProgramStartKiB.push_back(HeapInUseKiB());
  };

  const double cpuStart = velo::bench::ProcessCpuSeconds();
  const velo::sim::SoakReport report = velo::sim::RunSoak(plan, options);
  const double cpuSeconds = velo::bench::ProcessCpuSeconds() - cpuStart - measuringCpuSeconds;

  int plannedCrashes = 0, plannedSpinOuts = 0, plannedEscapes = 0, again = 0;
  for (const auto& race : plan) {
    plannedCrashes += race.stunt == velo::sim::Stunt::kCrash;
    plannedSpinOuts += race.stunt == velo::sim::Stunt::kSpinOut;
    plannedEscapes += race.stunt == velo::sim::Stunt::kEscape;
    again += race.raceAgain;
  }
  Memory largest;
  for (const Memory& memory : afterRace) {
    largest.residentKiB = std::max(largest.residentKiB, memory.residentKiB);
    largest.trimmedResidentKiB = std::max(largest.trimmedResidentKiB, memory.trimmedResidentKiB);
    largest.heapInUseKiB = std::max(largest.heapInUseKiB, memory.heapInUseKiB);
  }
  const Memory& first = afterRace[1];
  const Memory& last = afterRace.back();
  const std::string lastRace = "race_" + std::to_string(races);

  PrintFigure("soak_races", report.heard.started, "count");
  PrintFigure("soak_finished", report.heard.finished, "count");
  PrintFigure("soak_abandoned", report.heard.abandoned, "count");
  PrintFigure("soak_crashes", report.heard.crashes, "count");
  PrintFigure("soak_crashes_planned", plannedCrashes, "count");
  PrintFigure("soak_spin_outs", report.heard.spinOuts, "count");
  PrintFigure("soak_spin_outs_planned", plannedSpinOuts, "count");
  PrintFigure("soak_escapes_planned", plannedEscapes, "count");
  PrintFigure("soak_raced_again", again, "count");
  PrintFigure("soak_program_runs", static_cast<double>(report.runs.size()), "count");
  const auto printMemory = [](const std::string& name, const Memory& memory) {
    PrintFigure("soak_rss_" + name, static_cast<double>(memory.residentKiB), "KiB");
    PrintFigure("soak_rss_trimmed_" + name, static_cast<double>(memory.trimmedResidentKiB), "KiB");
    PrintFigure("soak_heap_in_use_" + name, static_cast<double>(memory.heapInUseKiB), "KiB");
  };
  printMemory("race_1", first);
  printMemory(lastRace, last);
  printMemory("largest", largest);
  if (!heapAtProgramStartKiB.empty()) {
    PrintFigure("soak_heap_in_use_first_program_start",
                static_cast<double>(heapAtProgramStartKiB.front()), "KiB");
    PrintFigure("soak_heap_in_use_last_program_start",
                static_cast<double>(heapAtProgramStartKiB.back()), "KiB");
  }
  PrintFigure("soak_cpu_seconds", cpuSeconds, "s");
  PrintFigure("soak_simulated_hours", report.simulatedSeconds / 3600.0, "h");
  PrintFigure("soak_faults", static_cast<double>(report.faults.size()), "count");
  for (const auto& fault : report.faults) std::fprintf(stderr, "soak fault: %s\n", fault.c_str());
  return report.faults.empty() ? 0 : 1;
}
