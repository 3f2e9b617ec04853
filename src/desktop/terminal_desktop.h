#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/live_desktop.h"
#include "desktop/terminal_key_decoder.h"
#include "desktop/terminal_session.h"
#include "desktop/wake_pipe.h"

namespace velo {

// The desktop where there is no display but a terminal: keys are read from
// standard input in raw mode, the title line goes to the terminal's title
// and onto a line of its own (where a screen reader reads it).
class TerminalDesktop : public LiveDesktop {
 public:
  // Standard input must be a terminal (std::runtime_error otherwise).
  TerminalDesktop(std::string programName, std::string commandLine);
  // Restores the terminal; then runs the program that StartProgram named,
  // in place of this one. The desktop is meant to be the first object the
  // program makes and the last it destroys (as RunProgram does): whatever
  // outlives it is not destroyed when the next program takes over.
  ~TerminalDesktop() override;

  void ShowTitle(const std::string& titleLine) override;
  void SetKeyHandler(KeyHandler handler) override { keyHandler_ = std::move(handler); }
  void Yield() override;
  void WaitForInput(double longestSeconds) override { Wait(longestSeconds, false); }
  void WaitForAudio(double longestSeconds) override { Wait(longestSeconds, true); }
  void Wake() override { wake_.Wake(); }
  // A program started beside this one would lose the terminal to the shell
  // the moment this one ends (a background job stops when it reads). So the
  // other program takes this one's place in the same process when this one
  // ends, which the game's programs do at once after starting another.
  bool StartProgram(const std::string& programName, const std::string& arguments) override;

 private:
  struct Successor {
    std::filesystem::path folder;
    std::string programName;
    std::string arguments;
  };

  void Wait(double longestSeconds, bool endsOnWake);
  void RunInput(std::chrono::microseconds longestWait, bool endsOnWake = false);
  void ReadInput(std::chrono::steady_clock::time_point now);
  void Deliver(const std::vector<TerminalInput>& inputs);

  TerminalSession session_;
  TerminalKeyDecoder decoder_;
  std::chrono::steady_clock::time_point lastByteAt_;
  KeyHandler keyHandler_;
  std::string titleLine_;
  std::optional<Successor> successor_;
  WakePipe wake_;
  bool ending_ = false;
};

}  // namespace velo
