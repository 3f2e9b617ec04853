#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "race/assist_settings.h"
#include "sim/game_sim.h"
#include "sim/race_tally.h"
#include "sim/soak_plan.h"

namespace velo::sim {

struct SoakOptions {
  // The game folder: the sound pack and nothing of the game's own yet, so
  // the launcher starts with its title and the speaker check.
  std::filesystem::path folder;
  // The timer when the launcher starts (seconds since midnight).
  double startTime = 12 * 3600.0;
  // Told after each race, with the race's number from 1, once its sound
  // control and its part of the trace are gone.
  std::function<void(int race)> onRaceEnd;
  // Told as each program is about to start, when nothing of the program
  // before is left.
  std::function<void()> onProgramStart;
  // Told every program's sound calls, a stretch at a time in the order they
  // were made, before they are dropped.
  std::function<void(const std::vector<SoundCall>& calls)> onCalls;
  // The driving assists every race runs with.
  AssistSettings assists;
};

struct SoakReport {
  std::vector<ProgramRun> runs;
  // What the races sounded like, all runs together.
  RaceTally heard;
  double simulatedSeconds = 0.0;
  // Every way the game was not as it should be: a program that hung,
  // failed or ended badly, a hand-over to the wrong program or with the
  // wrong command line, races that did not go as planned, a records or
  // settings file not as it should be, a stray file.
  std::vector<std::string> faults;
};

// The game from the launcher's first start, through every race of the plan
// (the launcher choosing each visit's track, the race program racing until
// the player says N), to the launcher's goodbye.
SoakReport RunSoak(const std::vector<PlannedRace>& plan, const SoakOptions& options);

}  // namespace velo::sim
