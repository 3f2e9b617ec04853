#include "support/killed_writer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <thread>

namespace velo::testing {

KilledWrites KillWriterAtRandomMoments(const std::filesystem::path& folder, const std::string& name,
                                       const FileVersion& first, const FileVersion& second,
                                       int kills, unsigned seed) {
  std::mt19937 random(seed);
  // Within the two writes of a cycle, one of each version.
  std::uniform_real_distribution<double> pauseInWrites(0.0, 2.0);
  KilledWrites result;
  for (int kill = 0; kill < kills; ++kill) {
    int timing[2];
    if (::pipe(timing) != 0) throw std::runtime_error("pipe failed");
    const pid_t writer = ::fork();
    if (writer < 0) throw std::runtime_error("fork failed");
    if (writer == 0) {
      ::close(timing[0]);
      // Every other writer starts with the other version: a kill takes hold
      // only as the call to the disk under way returns, and those calls are
      // not all as long, so kills bunch on one write of the cycle.
      const FileVersion& opening = kill % 2 == 0 ? second : first;
      const FileVersion& closing = kill % 2 == 0 ? first : second;
      // One write, timed, before any kill may land: a new process's first
      // write is the slowest, and a write takes from well under a
      // millisecond to tens of them with the disk and its load (each one
      // waits for the disk twice). The kills are timed by it.
      const auto start = std::chrono::steady_clock::now();
      closing.write();
      const std::int64_t writeMicros = std::chrono::duration_cast<std::chrono::microseconds>(
                                           std::chrono::steady_clock::now() - start)
                                           .count();
      if (::write(timing[1], &writeMicros, sizeof writeMicros) != sizeof writeMicros) ::_exit(1);
      for (;;) {
        opening.write();
        closing.write();
      }
    }
    ::close(timing[1]);
    std::int64_t writeMicros = 0;
    const bool timed = ::read(timing[0], &writeMicros, sizeof writeMicros) == sizeof writeMicros;
    ::close(timing[0]);
    if (timed) {
      const double pause = pauseInWrites(random) * static_cast<double>(writeMicros);
      std::this_thread::sleep_for(std::chrono::microseconds(static_cast<std::int64_t>(pause)));
    }
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    if (!WIFSIGNALED(status)) throw std::runtime_error("the writer ended on its own");
    TallyKill(result, folder, name, static_cast<int>(writer), first, second);
  }
  FinishKills(result, folder, name, first);
  return result;
}

}  // namespace velo::testing
