#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "desktop/desktop.h"

namespace velo {

// What the window and the terminal desktops share: the real clock, the
// program's own name, arguments and folders, standard error, and starting
// the game's other programs.
class LiveDesktop : public Desktop {
 public:
  LiveDesktop(std::string programName, std::string commandLine);

  double Timer() override;
  std::string TodayShortDate() override;
  std::string CommandLine() override { return commandLine_; }
  std::filesystem::path Folder() override { return folder_; }
  std::filesystem::path SaveFolder() override;
  void TellProblem(const std::string& line) override;
  bool StartProgram(const std::string& programName, const std::string& arguments) override;

 private:
  std::string programName_;
  std::string commandLine_;
  std::filesystem::path folder_;
  std::optional<std::filesystem::path> saveFolder_;
};

// argv[1..] joined by single blanks.
std::string JoinArguments(int argc, char** argv);

}  // namespace velo
