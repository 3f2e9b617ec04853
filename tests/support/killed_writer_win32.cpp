// Killing a writer on Windows, which has no fork: the writer is this test
// program started again with a filter that runs only the calling test, told
// through its environment that it is the writer. That run does the test's
// set-up in the same scratch folder (TempFolder borrows it) and reaches
// KillWriterAtRandomMoments, which then writes until it is killed instead of
// killing. Its closures are the test's own, so it writes exactly what the
// test's writer writes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/killed_writer.h"
#include "support/temp_folder.h"

namespace velo::testing {
namespace {

constexpr const char* kTimingVariable = "VELO7_KILLED_WRITER_TIMING";
constexpr const char* kOrderVariable = "VELO7_KILLED_WRITER_ORDER";
constexpr int kExitKilled = 9;

// The writer's side: never returns.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& timingFile, bool secondFirst,
                                   const FileVersion& first, const FileVersion& second) {
  // Every other writer starts with the other version, as on Linux: kills
  // bunch on one write of the cycle otherwise.
  const FileVersion& opening = secondFirst ? second : first;
  const FileVersion& closing = secondFirst ? first : second;
  // One write, timed, before any kill may land; the kills are timed by it.
  const auto start = std::chrono::steady_clock::now();
  closing.write();
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
  {
    std::ofstream timing(timingFile, std::ios::binary);
    timing << micros << "\n";
  }
  for (;;) {
    opening.write();
    closing.write();
  }
}

// The microseconds the writer's timed write took, once it has told them.
std::int64_t AwaitTiming(const std::filesystem::path& timingFile, HANDLE writer) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(timingFile, std::ios::binary);
    std::string line;
    if (in && std::getline(in, line) && !in.eof()) return std::stoll(line);
    if (::WaitForSingleObject(writer, 1) == WAIT_OBJECT_0) {
      throw std::runtime_error("the writer ended before it wrote");
    }
  }
  throw std::runtime_error("the writer never told how long a write takes");
}

struct Writer {
  HANDLE process;
  int id;
};

Writer StartWriter(const std::filesystem::path& folder, const std::filesystem::path& timingFile,
                   bool secondFirst) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
  std::wstring self(32768, L'\0');
  self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  std::wstring commandLine = L"\"" + self + L"\" --gtest_filter=" +
                             std::filesystem::path(filter).wstring();
  // Inherited through the environment block, which _putenv_s also sets.
  ::_putenv_s(kBorrowedFolderVariable, folder.string().c_str());
  ::_putenv_s(kTimingVariable, timingFile.string().c_str());
  ::_putenv_s(kOrderVariable, secondFirst ? "1" : "0");
  // Its test output would mix with ours: it goes nowhere.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  PROCESS_INFORMATION started{};
  const bool ok = ::CreateProcessW(self.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                   nullptr, nullptr, &startup, &started);
  for (const char* variable : {kBorrowedFolderVariable, kTimingVariable, kOrderVariable}) {
    ::_putenv_s(variable, "");
  }
  if (!ok) throw std::runtime_error("the writer could not be started");
  ::CloseHandle(started.hThread);
  return {started.hProcess, static_cast<int>(started.dwProcessId)};
}

}  // namespace

KilledWrites KillWriterAtRandomMoments(const std::filesystem::path& folder, const std::string& name,
                                       const FileVersion& first, const FileVersion& second,
                                       int kills, unsigned seed) {
  if (const char* timing = std::getenv(kTimingVariable); timing && *timing) {
    const char* order = std::getenv(kOrderVariable);
    WriteUntilKilled(timing, order && *order == '1', first, second);
  }
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> pauseInWrites(0.0, 2.0);
  KilledWrites result;
  const auto timingFile = std::filesystem::temp_directory_path() /
                          ("velo7-writer-timing-" + std::to_string(::GetCurrentProcessId()));
  for (int kill = 0; kill < kills; ++kill) {
    std::filesystem::remove(timingFile);
    const Writer writer = StartWriter(folder, timingFile, kill % 2 == 0);
    try {
      const double pause = pauseInWrites(random) * static_cast<double>(AwaitTiming(timingFile, writer.process));
      std::this_thread::sleep_for(std::chrono::microseconds(static_cast<std::int64_t>(pause)));
    } catch (...) {
      ::TerminateProcess(writer.process, kExitKilled);
      ::CloseHandle(writer.process);
      throw;
    }
    ::TerminateProcess(writer.process, kExitKilled);
    ::WaitForSingleObject(writer.process, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(writer.process, &code);
    ::CloseHandle(writer.process);
    if (code != kExitKilled) throw std::runtime_error("the writer ended on its own");
    TallyKill(result, folder, name, writer.id, first, second);
  }
  std::filesystem::remove(timingFile);
  FinishKills(result, folder, name, first);
  return result;
}

}  // namespace velo::testing
