// Processes on Linux and other POSIX systems.
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

void RaiseThreadToRealTime() {
#ifdef RLIMIT_RTTIME
  // Real-time scheduling keeps the audio thread ahead of every busy program
  // at the ordinary priority, below the sound server's own real-time
  // threads. The mix of a block takes well under a millisecond; a thread
  // that ran on for 200 ms without blocking would be stopped by the kernel
  // (SIGXCPU ends the program) rather than hold a core. Where the system has
  // no such limit the thread is left as it is.
  rlimit limit{};
  if (::getrlimit(RLIMIT_RTTIME, &limit) != 0) return;
  constexpr rlim_t kLongestRun = 200'000;  // microseconds
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > kLongestRun) {
    limit.rlim_cur = std::min<rlim_t>(kLongestRun, limit.rlim_max);
    if (::setrlimit(RLIMIT_RTTIME, &limit) != 0) return;
  }
  sched_param param{};
  param.sched_priority = ::sched_get_priority_min(SCHED_FIFO);
  ::pthread_setschedparam(::pthread_self(), SCHED_FIFO | SCHED_RESET_ON_FORK, &param);
#endif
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
