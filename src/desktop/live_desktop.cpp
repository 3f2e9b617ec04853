#include "desktop/live_desktop.h"

#include <cstdio>
#include <ctime>
#include <system_error>
#include <utility>

#include "desktop/clock.h"
#include "desktop/files.h"
#include "desktop/problem_log.h"
#include "desktop/process.h"

namespace velo {
namespace {

std::filesystem::path WorkingFolder() {
  std::error_code error;
  auto folder = std::filesystem::current_path(error);
  return error ? std::filesystem::path(".") : folder;
}

}  // namespace

LiveDesktop::LiveDesktop(std::string programName, std::string commandLine)
    : programName_(std::move(programName)),
      commandLine_(std::move(commandLine)),
      folder_(WorkingFolder()) {}

std::filesystem::path LiveDesktop::SaveFolder() {
  // Settled once: whether the folder can be written does not change while
  // the program plays, and finding out writes to the disk.
  if (!saveFolder_) saveFolder_ = ChooseSaveFolder(folder_);
  return *saveFolder_;
}

void LiveDesktop::TellProblem(const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", programName_.c_str(), line.c_str());
  std::fflush(stderr);
  // Also kept in the log: a window program's standard error is seen by
  // nobody. The game goes on whatever becomes of the log.
  try {
    AppendToProblemLog(SaveFolder(),
                       ProblemLogLine(LocalTime(std::time(nullptr)), programName_, line));
  } catch (...) {
  }
}

double LiveDesktop::Timer() {
  return SecondsSinceLocalMidnight();
}

std::string LiveDesktop::TodayShortDate() {
  return TodayShortDateLocal();
}

bool LiveDesktop::StartProgram(const std::string& programName, const std::string& arguments) {
  return SpawnProgram(ExecutableFolder(), programName, arguments);
}

std::string JoinArguments(int argc, char** argv) {
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined += ' ';
    joined += argv[i];
  }
  return joined;
}

}  // namespace velo
