#include "desktop/live_desktop.h"

#include <system_error>
#include <utility>

#include "desktop/clock.h"
#include "desktop/process.h"

namespace velo {
namespace {

std::filesystem::path WorkingFolder() {
  std::error_code error;
  auto folder = std::filesystem::current_path(error);
  return error ? std::filesystem::path(".") : folder;
}

}  // namespace

LiveDesktop::LiveDesktop(std::string commandLine)
    : commandLine_(std::move(commandLine)), folder_(WorkingFolder()) {}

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
