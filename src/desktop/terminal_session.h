#pragma once

#include <string>

namespace velo {

// Standard input's terminal switched to reading single key presses (raw
// mode, the keypad sending its own codes), and switched back on every way
// out of the program: this object's end, exit(), an uncaught exception or a
// crash, and SIGTERM, SIGINT and SIGHUP. The ending signals do not kill the
// program; they are reported by EndSignalled() so that the program can
// unwind. A second one, for a program that does not get to unwind, restores
// the terminal and kills it. One session at a time.
class TerminalSession {
 public:
  // Throws std::runtime_error when standard input is not a terminal whose
  // settings can be changed.
  TerminalSession();
  ~TerminalSession() { End(); }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Puts the line in the terminal's title (when standard output is the
  // terminal) and prints it on a line of its own.
  void ShowTitle(const std::string& titleLine);
  // SIGTERM, SIGINT or SIGHUP has come.
  bool EndSignalled() const;
  // Restores the terminal and the signal handlers before the object's end.
  void End();

 private:
  bool active_ = true;
};

}  // namespace velo
