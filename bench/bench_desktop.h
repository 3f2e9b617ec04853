#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "desktop/desktop.h"
#include "desktop/wake_pipe.h"

namespace velo::bench {

// A desktop for benchmarks of the real output: no window and no keys, and a
// Yield that waits at most a millisecond, as the live desktop does while it
// waits for events.
class BenchDesktop final : public Desktop {
 public:
  explicit BenchDesktop(std::filesystem::path folder) : folder_(std::move(folder)) {}

  void ShowTitle(const std::string&) override {}
  void SetKeyHandler(KeyHandler) override {}
  void Yield() override;
  void WaitForInput(double longestSeconds) override;
  void WaitForAudio(double longestSeconds) override;
  void Wake() override { wake_.Wake(); }
  double Timer() override;
  std::string TodayShortDate() override { return "12/13/2026"; }
  std::string CommandLine() override { return ""; }
  std::filesystem::path Folder() override { return folder_; }
  std::filesystem::path SaveFolder() override { return folder_; }
  void TellProblem(const std::string& line) override;
  bool StartProgram(const std::string&, const std::string&) override { return false; }

 private:
  std::filesystem::path folder_;
  WakePipe wake_;
};

}  // namespace velo::bench
