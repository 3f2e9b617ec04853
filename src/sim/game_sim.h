#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/launch_token.h"
#include "race/assist_settings.h"
#include "sim/sim_desktop.h"
#include "sim/sim_sound.h"
#include "sim/traced_sound_control.h"

namespace velo::sim {

// One program of the game as it ran in the simulation.
struct ProgramRun {
  std::string programName;
  std::string commandLine;
  // The timer when it started: seconds since midnight.
  double startTime = 0.0;
  // Virtual seconds it ran.
  double elapsed = 0.0;
  int exitCode = 0;
  // Still running when its time limit was reached: it hung.
  bool timedOut = false;
  // What it threw besides the end of a program; empty when nothing.
  std::string failure;
  // The programs it started, in order (the game starts one at most).
  std::vector<SimDesktop::StartedProgram> started;
};

// A program about to run or just ended. Its desktop and trace live for that
// run only, so nothing of one program's sounds outlives it.
struct ProgramSession {
  std::string programName;
  std::string commandLine;
  int runNumber = 0;  // from 0
  SimDesktop& desktop;
  SoundTrace& trace;
};

// The player at the keyboard across the programs of one game.
class Player {
 public:
  virtual ~Player() = default;
  // Scripts the keys of the run (and sets its own time limit, if any).
  virtual void BeforeRun(ProgramSession& session) = 0;
  // The program is about to make a sound control: a race program makes one
  // for every race, so whatever the last race left in the trace is complete.
  virtual void BeforeSoundControl(ProgramSession& /*session*/) {}
  // Sees what the run did while its desktop and trace are still there.
  virtual void AfterRun(ProgramSession& session, const ProgramRun& run) = 0;
};

struct GameSimOptions {
  std::filesystem::path folder;
  std::string firstProgram{kLauncherProgram};
  std::string firstCommandLine;
  // The timer when the first program starts; the next ones go on from there.
  double startTime = 12 * 3600.0;
  // Virtual seconds a program may run before it counts as hung.
  double timeLimit = 3600.0;
  int maxRuns = 1000;
  // The driving assists every race runs with.
  AssistSettings assists;
};

struct GameRun {
  std::vector<ProgramRun> runs;
  // Why the chain ended when no program simply ended without starting
  // another: a hang, a failure, two programs started, an unknown program,
  // or the run limit. Empty when it ended as the game ends.
  std::string stop;
};

// Runs the game's programs one after another as they hand over to each
// other: the program a run starts runs next, with the command line it was
// given, in the same folder, its clock going on where the last one stopped.
GameRun RunGame(const GameSimOptions& options, Player& player);

}  // namespace velo::sim
