#pragma once

#include <filesystem>
#include <string>

#include "desktop/desktop.h"

namespace velo {

// What the window and the terminal desktops share: the real clock, the
// program's own arguments and folder, and starting the game's other programs.
class LiveDesktop : public Desktop {
 public:
  explicit LiveDesktop(std::string commandLine);

  double Timer() override;
  std::string TodayShortDate() override;
  std::string CommandLine() override { return commandLine_; }
  std::filesystem::path Folder() override { return folder_; }
  bool StartProgram(const std::string& programName, const std::string& arguments) override;

 private:
  std::string commandLine_;
  std::filesystem::path folder_;
};

// argv[1..] joined by single blanks.
std::string JoinArguments(int argc, char** argv);

}  // namespace velo
