#include "desktop/terminal_session.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace velo {
namespace {

// Keypad to application mode (its digits then differ from the top row's),
// and the window title saved on the terminal's title stack.
constexpr std::string_view kEnterSequence = "\x1b[22;0t\x1b=";
constexpr std::string_view kLeaveSequence = "\x1b>\x1b[23;0t";

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kHighestSignal = 64;

// Signal handlers and exit() reach no object of ours, so what they need to
// put the terminal back lives here, written before the handlers go in.
struct SavedTerminal {
  termios original{};
  int controlFd = -1;  // standard output, when it is a terminal
  volatile sig_atomic_t raw = 0;
  volatile sig_atomic_t endSignal = 0;
  bool atExitRegistered = false;
  struct sigaction previous[kHighestSignal + 1]{};
};
SavedTerminal saved;

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(static_cast<size_t>(written));
  }
}

// Only async-signal-safe calls: it runs inside signal handlers.
void RestoreTerminal(int when) {
  if (!saved.raw) return;
  saved.raw = 0;
  if (saved.controlFd >= 0) WriteAll(saved.controlFd, kLeaveSequence);
  ::tcsetattr(STDIN_FILENO, when, &saved.original);
}

void RestoreAtExit() {
  RestoreTerminal(TCSANOW);
}

void OnEndSignal(int signal) {
  if (saved.endSignal == 0) {
    // The program ends at its next Yield and restores the terminal on the
    // way out. Restoring it here instead would put it back in line mode
    // under a read() that Yield may be about to make, and that would wait
    // for a whole line.
    saved.endSignal = signal;
    return;
  }
  // Asked again: the program has not managed to end by itself.
  RestoreTerminal(TCSANOW);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void OnCrashSignal(int signal) {
  RestoreTerminal(TCSANOW);
  // Whatever was there before (the default, or a sanitizer's report) takes
  // the signal once this handler returns.
  ::sigaction(signal, &saved.previous[signal], nullptr);
  ::raise(signal);
}

void Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(signal, &action, &saved.previous[signal]);
}

void Uninstall(int signal) {
  ::sigaction(signal, &saved.previous[signal], nullptr);
}

std::string Printable(const std::string& text) {
  // A title must not smuggle control sequences into the terminal.
  std::string clean = text;
  for (char& c : clean) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) c = ' ';
  }
  return clean;
}

}  // namespace

TerminalSession::TerminalSession() {
  if (saved.raw) throw std::runtime_error("the terminal is already in use");
  termios original{};
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &original) != 0) {
    throw std::runtime_error("standard input is not a terminal");
  }
  saved.original = original;
  saved.controlFd = ::isatty(STDOUT_FILENO) ? STDOUT_FILENO : -1;
  saved.endSignal = 0;

  termios raw = original;
  // Bytes as they come, unechoed, untranslated; Ctrl-C, Ctrl-Z, Ctrl-S and
  // Ctrl-V are plain bytes too. Output processing stays on, so "\n" still
  // starts a new line. read() returns at once with what is there.
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;

  if (!saved.atExitRegistered) {
    std::atexit(RestoreAtExit);
    saved.atExitRegistered = true;
  }
  for (const int signal : kEndSignals) Install(signal, OnEndSignal, SA_RESTART);
  for (const int signal : kCrashSignals) Install(signal, OnCrashSignal, 0);

  // Keys typed before the program was ready were meant for something else.
  if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) {
    for (const int signal : kEndSignals) Uninstall(signal);
    for (const int signal : kCrashSignals) Uninstall(signal);
    throw std::runtime_error("the terminal cannot be switched to raw mode");
  }
  std::fflush(stdout);
  if (saved.controlFd >= 0) WriteAll(saved.controlFd, kEnterSequence);
  saved.raw = 1;
}

void TerminalSession::End() {
  if (!active_) return;
  active_ = false;
  std::fflush(stdout);
  // Unread keys were the game's; the shell should not receive them.
  RestoreTerminal(TCSAFLUSH);
  for (const int signal : kEndSignals) Uninstall(signal);
  for (const int signal : kCrashSignals) Uninstall(signal);
}

void TerminalSession::ShowTitle(const std::string& titleLine) {
  const std::string line = Printable(titleLine);
  std::fflush(stdout);
  if (saved.controlFd >= 0 && saved.raw) WriteAll(saved.controlFd, "\x1b]0;" + line + "\x07");
  WriteAll(STDOUT_FILENO, line + "\n");
}

bool TerminalSession::EndSignalled() const {
  return saved.endSignal != 0;
}

}  // namespace velo
