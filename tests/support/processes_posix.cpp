/*
 * Gives tests child processes, environment variables and system wording through POSIX calls, with
 * each forked child reaped by the code that made it.
 */
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "support/processes.h"

namespace velo::testing {

int IdOfAnEndedProcess() {
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  // _exit skips the exit handlers and buffered output that the child copied from the test program.
  if (child == 0) ::_exit(0);
  // Reaped, so the id is free.
  ::waitpid(child, nullptr, 0);
  return static_cast<int>(child);
}

WaitingProcess::WaitingProcess() {
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::pause();
    ::_exit(0);
  }
  id_ = static_cast<int>(child);
}

// SIGKILL cannot be caught, so the wait that follows is sure to end, and no zombie outlives the
// object.
WaitingProcess::~WaitingProcess() {
  ::kill(static_cast<pid_t>(id_), SIGKILL);
  ::waitpid(static_cast<pid_t>(id_), nullptr, 0);
}

ScopedEnvironment::ScopedEnvironment(std::string name, const std::string& value)
    : name_(std::move(name)) {
  ::setenv(name_.c_str(), value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
  ::unsetenv(name_.c_str());
}

std::string SystemWordsForAMissingFolder() {
  return std::strerror(ENOENT);
}

}  // namespace velo::testing
