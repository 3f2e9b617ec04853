#include "support/killed_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace velo::testing {
namespace {

// The file as it is, or a note that it is not there at all.
std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<no file>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int TemporariesOf(const std::filesystem::path& folder, const std::string& prefix) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    count += entry.path().filename().string().rfind(prefix, 0) == 0;
  }
  return count;
}

}  // namespace

KilledWrites KillWriterAtRandomMoments(const std::filesystem::path& folder, const std::string& name,
                                       const FileVersion& first, const FileVersion& second,
                                       int kills, unsigned seed) {
  std::mt19937 random(seed);
  // Within the two writes of a cycle, one of each version.
  std::uniform_real_distribution<double> pauseInWrites(0.0, 2.0);
  const std::string temporaryPrefix = "." + name + ".tmp-";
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
    ++result.kills;
    result.midWrite += TemporariesOf(folder, temporaryPrefix + std::to_string(writer) + "-") > 0;
    const std::string text = Contents(folder / name);
    if (text == first.text) {
      ++result.first;
    } else if (text == second.text) {
      ++result.second;
    } else {
      result.broken.push_back(text);
    }
  }
  first.write();
  result.temporariesLeft = TemporariesOf(folder, temporaryPrefix);
  return result;
}

void ExpectAWholeFileAfterEveryKill(const KilledWrites& killed, const std::string& what) {
  EXPECT_TRUE(killed.broken.empty())
      << killed.broken.size() << " broken, the first: \"" << killed.broken.front() << "\"";
  EXPECT_GT(killed.first, 0);
  EXPECT_GT(killed.second, 0);
  EXPECT_GT(killed.midWrite, 0);
  EXPECT_EQ(killed.temporariesLeft, 0);
  ::testing::Test::RecordProperty("kills", killed.kills);
  ::testing::Test::RecordProperty("killedMidWrite", killed.midWrite);
  std::printf("%s killed %d times: %d old, %d new, %d mid-write\n", what.c_str(), killed.kills,
              killed.first, killed.second, killed.midWrite);
}

}  // namespace velo::testing
