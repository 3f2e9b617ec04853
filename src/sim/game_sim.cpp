/*
 * Runs programs as a chain: each gets a fresh desktop and trace, the player is called before and
 * after it, and the one program it starts runs next. RunGame carries the name, command line and
 * clock from run to run.
 */
#include "sim/game_sim.h"

#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <utility>

#include "desktop/clock.h"
#include "sim/game_programs.h"

namespace velo::sim {
namespace {

ProgramRun RunProgram(const ProgramMain& program, const GameSimOptions& options, ProgramRun record,
                      int runNumber, Player& player) {
  SimDesktop desktop(options.folder, record.commandLine);
  desktop.SetStartTime(record.startTime);
  desktop.SetTimeLimit(options.timeLimit);
  SoundTrace trace;
  ConnectTrace(trace, desktop);
  ProgramSession session{record.programName, record.commandLine, runNumber, desktop, trace};
  player.BeforeRun(session);
  try {
    // The factory tells the player first, each time the program asks for sound, so the trace can
    // be read before a new control adds to it.
    record.exitCode = program(desktop, [&] {
      player.BeforeSoundControl(session);
      return MakeSimSound(desktop, trace);
    });
  } catch (const ProgramEnd& end) {
    // An ordinary end: failure stays empty, which lets the chain go on.
    record.exitCode = end.exitCode;
  } catch (const std::exception& error) {
    record.failure = error.what();
  }
  // Copied out before the player's last call, because the desktop is gone once this function
  // returns.
  record.timedOut = desktop.TimedOut();
  record.elapsed = desktop.Elapsed();
  record.started = desktop.Started();
  player.AfterRun(session, record);
  return record;
}

}  // namespace

GameRun RunGame(const GameSimOptions& options, Player& player) {
  const auto programs = GamePrograms(options.assists);
  GameRun game;
  std::string name = options.firstProgram;
  std::string commandLine = options.firstCommandLine;
  double startTime = options.startTime;
  for (int runNumber = 0;; ++runNumber) {
    if (runNumber == options.maxRuns) {
      game.stop = "the run limit was reached";
      break;
    }
    const auto program = programs.find(name);
    if (program == programs.end()) {
      game.stop = "there is no program " + name;
      break;
    }
    ProgramRun record;
    record.programName = name;
    record.commandLine = commandLine;
    record.startTime = startTime;
    game.runs.push_back(RunProgram(program->second, options, std::move(record), runNumber, player));
    const ProgramRun& run = game.runs.back();
    // Wraps at midnight: a run starting at 86000 and lasting 1000 seconds puts the next start at
    // 600.
    startTime = std::fmod(run.startTime + run.elapsed, kSecondsPerDay);
    // Tested before failure, so a run that timed out and also threw counts as hung.
    if (run.timedOut) {
      game.stop = name + " hung";
      break;
    }
    if (!run.failure.empty()) {
      game.stop = name + " failed: " + run.failure;
      break;
    }
    // The normal end of the game, which leaves stop empty.
    if (run.started.empty()) break;
    if (run.started.size() > 1) {
      game.stop = name + " started more than one program";
      break;
    }
    name = run.started.front().programName;
    commandLine = run.started.front().arguments;
  }
  return game;
}

}  // namespace velo::sim
