#pragma once

namespace velo {

// Every way a program of the game ends, as its exit code. The programs have
// no log; for a script or a maintainer the exit code and, where there is
// one, a line on standard error are all that tell what happened.
enum ExitCode : int {
  kExitOk = 0,
  // A sound file is not the one delivered with the game; the program ended
  // without playing it.
  kExitSoundFilesChanged = 1,
  // Neither a display to open a window on nor a terminal to read keys from.
  kExitNoDesktop = 2,
  // The program to hand over to could not be started.
  kExitCannotStartProgram = 3,
  // Only in simulations: the program was stopped at its time limit.
  kExitTimeLimit = 124,
};

}  // namespace velo
