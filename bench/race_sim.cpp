// How fast whole races simulate: a 9-lap race at level 1 on every track,
// driven by the scripted driver from the prompts to the play-again question.
// Prints, per track and overall, the CPU seconds per simulated race and the
// speed-up over real time, one figure a line as "name value unit".

#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "audio/settings.h"
#include "desktop/launch_token.h"
#include "race/race_program.h"
#include "race/records.h"
#include "race/tracks/tracks.h"
#include "sim/scripted_driver.h"
#include "sim/sim_sound.h"
#include "sim/sound_pack.h"

namespace {

// CPU time of the whole process, all threads included; time spent asleep does not count.
double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The defaults describe a failed race, so an early return of an empty Outcome is reported as not
// finished.
struct Outcome {
  bool finished = false;
  double cpuSeconds = 0.0;
  double simulatedSeconds = 0.0;  // the whole run, prompts to the question
  double raceSeconds = 0.0;       // the race clock, start line to finish
  int crashes = 0;
};

Outcome SimulateRace(const velo::TrackDefinition& track) {
  namespace fs = std::filesystem;
  // mkdtemp replaces the X's inside this string, which is why the folder's path is taken from it
  // only after the call. Each race gets a new folder, so no files carry over from one track to the
  // next.
  std::string pattern = (fs::temp_directory_path() / "velo7-race-sim-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  const fs::path folder = pattern;
  velo::LinkSoundPack(folder);
  if (velo::WriteSettingFile(folder, velo::kSpeakerFile, 1)) return {};

  velo::SimDesktop desktop(folder, std::string(velo::kLaunchToken));
  desktop.SetTimeLimit(4 * 3600.0);
  velo::SoundTrace trace;
  velo::ConnectTrace(trace, desktop);
  // The answers to the prompts are tied to sounds rather than to times, and are set up with the
  // driver before the program runs, since RunRaceProgram does not return until the run is over.
  desktop.PressOnSound("edl", "49");
  desktop.PressOnSound("ptnoltr", "57");
  desktop.PressOnSound("plag", "78");
  velo::ScriptedDriver driver(desktop, trace);
  driver.Attach();

  Outcome outcome;
  // Taken after the folder, desktop and driver are set up, so the figure covers the run alone.
  const double cpuStart = CpuSeconds();
  try {
    velo::RunRaceProgram(desktop, track, [&] { return velo::MakeSimSound(desktop, trace); });
  } catch (const velo::ProgramEnd&) {
  }
  outcome.cpuSeconds = CpuSeconds() - cpuStart;
  outcome.simulatedSeconds = desktop.Elapsed();
  for (const auto& call : trace.calls)
    outcome.crashes += call.op == "PlayOnce" && call.sound == "crash";
  // Has to come before the folder is removed, because the race time is read from the records file
  // in it.
  const velo::RecordsTable records =
      velo::ReadRecords(folder, folder, std::string(track.recordsFile)).table;
  outcome.raceSeconds = records.At(9, 1).time;
  // A race counts only if it stayed within the time limit, left a positive time for 9 laps at
  // level 1, and the last program it started was "velo7".
  outcome.finished = !desktop.TimedOut() && outcome.raceSeconds > 0.0 &&
                     !desktop.Started().empty() && desktop.Started().back().programName == "velo7";
  std::error_code ignored;
  // With an error code passed in, a failed removal does not throw and the outcome is still
  // returned.
  fs::remove_all(folder, ignored);
  return outcome;
}

}  // namespace

int main() {
  double cpuTotal = 0.0;
  double simulatedTotal = 0.0;
  int failures = 0;
  for (const velo::TrackDefinition& track : velo::Tracks()) {
    const Outcome o = SimulateRace(track);
    const std::string name = "race_sim_" + std::string(track.programName);
    // A failed race prints this one figure and stays out of both totals, so it cannot distort the
    // averages.
    if (!o.finished) {
      std::printf("%s_finished 0 bool\n", name.c_str());
      ++failures;
      continue;
    }
    std::printf("%s_cpu_seconds %.4f s\n", name.c_str(), o.cpuSeconds);
    std::printf("%s_simulated_seconds %.1f s\n", name.c_str(), o.simulatedSeconds);
    std::printf("%s_race_seconds %.3f s\n", name.c_str(), o.raceSeconds);
    std::printf("%s_crashes %d count\n", name.c_str(), o.crashes);
    // Uses the whole run, prompts included, not just the race clock: 3600 simulated seconds in 0.5
    // CPU seconds would print 7200.
    std::printf("%s_speedup %.0f x\n", name.c_str(), o.simulatedSeconds / o.cpuSeconds);
    cpuTotal += o.cpuSeconds;
    simulatedTotal += o.simulatedSeconds;
  }
  const int races = 5 - failures;
  if (races > 0) {
    std::printf("race_sim_cpu_seconds_per_race %.4f s\n", cpuTotal / races);
    // A ratio of the totals, so tracks that take more CPU time weigh more than in a mean of the
    // per-track figures.
    std::printf("race_sim_speedup %.0f x\n", simulatedTotal / cpuTotal);
  }
  return failures == 0 ? 0 : 1;
}
