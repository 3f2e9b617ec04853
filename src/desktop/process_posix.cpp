// Processes on Linux and other POSIX systems.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <system_error>
#include <vector>

#include "desktop/process.h"

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

extern char** environ;

namespace velo {
namespace {

std::vector<std::string> ArgumentWords(const std::string& programName,
                                       const std::string& arguments) {
  std::vector<std::string> words{programName};
  std::istringstream split(arguments);
  for (std::string word; split >> word;) words.push_back(word);
  return words;
}

std::vector<char*> ArgumentPointers(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

std::filesystem::path ExecutableFolder() {
#if defined(__APPLE__)
  char buffer[4096];
  uint32_t size = sizeof buffer;
  if (_NSGetExecutablePath(buffer, &size) == 0) {
    std::error_code error;
    auto path = std::filesystem::canonical(buffer, error);
    if (!error) return path.parent_path();
  }
  return std::filesystem::current_path();
#else
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::filesystem::current_path();
  return path.parent_path();
#endif
}

int ProcessId() {
  return static_cast<int>(::getpid());
}

bool ProcessExists(int pid) {
  // A process we may not signal still exists.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool IsRunnableProgram(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

bool SpawnProgram(const std::filesystem::path& folder, const std::string& programName,
                  const std::string& arguments) {
  const std::string path = (folder / programName).string();
  if (!IsRunnableProgram(path)) return false;

  auto words = ArgumentWords(programName, arguments);
  auto argv = ArgumentPointers(words);

  // The child must not inherit our blocked or ignored signals: SIGTERM has to
  // end it the way it ends us.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t child = 0;
  const int result = posix_spawn(&child, path.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  return result == 0;
}

void ReplaceWithProgram(const std::filesystem::path& folder, const std::string& programName,
                        const std::string& arguments) {
  const std::string path = (folder / programName).string();
  auto words = ArgumentWords(programName, arguments);
  auto argv = ArgumentPointers(words);
  // The same start as SpawnProgram gives: nothing blocked, and the ending
  // signals with their default action even if this program ignored them.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (const int signal : {SIGTERM, SIGINT, SIGPIPE}) ::signal(signal, SIG_DFL);
  ::execv(path.c_str(), argv.data());
}

}  // namespace velo
