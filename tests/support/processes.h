#pragma once

#include <cstdint>
#include <string>

namespace velo::testing {

// Processes, the environment and the system's wording as tests need them,
// one implementation per system.

// A process id that no process has: a child's, once it has ended.
int IdOfAnEndedProcess();

// A child process that does nothing until it is ended, with its scope.
class WaitingProcess {
 public:
  WaitingProcess();
  ~WaitingProcess();
  WaitingProcess(const WaitingProcess&) = delete;
  WaitingProcess& operator=(const WaitingProcess&) = delete;
  int Id() const { return id_; }

 private:
  int id_ = 0;
  std::intptr_t handle_ = 0;
};

// Sets an environment variable for the life of the object, where both the C
// library's getenv and the system's own look-ups find it.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const std::string& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
};

// How the system words the reason a file cannot be made in a folder that
// does not exist, as the desktop's failures quote it.
std::string SystemWordsForAMissingFolder();

}  // namespace velo::testing
