#pragma once

#include <filesystem>
#include <string>

namespace velo {

// The folder holding the running executable; the game's programs sit together
// there, so one program finds the others without a PATH search.
std::filesystem::path ExecutableFolder();

// This process's id.
int ProcessId();
// Whether a process of that id is running (whoever it belongs to).
bool ProcessExists(int pid);

// Moves the calling thread (the audio device's) to real-time scheduling, at
// the lowest real-time priority, where this user may have it; else leaves
// it as it is. The thread must block between short bursts of work: the
// system may end the program should it run on for long without a break.
void RaiseThreadToRealTime();

// Whether `path` is a program this process may run: a file, executable.
bool IsRunnableProgram(const std::filesystem::path& path);

// Starts `folder`/`programName` with `arguments` split at blanks, without a
// shell and without a PATH search. It inherits the working directory and the
// environment, and is not waited for. Returns false when it could not start
// (missing file, not executable).
bool SpawnProgram(const std::filesystem::path& folder, const std::string& programName,
                  const std::string& arguments);

// Runs `folder`/`programName` in place of this process (same process id, so
// the same place in a terminal's job control), with the arguments split as
// SpawnProgram splits them. Returns only when it could not.
void ReplaceWithProgram(const std::filesystem::path& folder, const std::string& programName,
                        const std::string& arguments);

}  // namespace velo
