#include "desktop/terminal_desktop.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <string_view>

#include "desktop/clock.h"
#include "desktop/wake_pipe.h"
#include "desktop/process.h"

namespace velo {
namespace {

// Terminals send an arrow's ESC [ A in one write, so its bytes arrive
// together; an ESC with nothing after it for this long was the Escape key.
constexpr auto kLoneEscapeWait = std::chrono::milliseconds(30);
constexpr int kMostReadsPerYield = 16;
// An ending signal that lands on another thread (the audio device's) does
// not interrupt this one's wait; no wait lasts longer than this, so the
// program still ends promptly.
constexpr auto kLongestWait = std::chrono::milliseconds(50);
constexpr std::chrono::microseconds kMillisecond(1000);

}  // namespace

TerminalDesktop::TerminalDesktop(std::string programName, std::string commandLine)
    : LiveDesktop(std::move(programName), std::move(commandLine)) {}

TerminalDesktop::~TerminalDesktop() {
  // A player who asked to end (Ctrl-C, a signal) or a failure on the way
  // out means no next program.
  if (!successor_ || ending_ || session_.EndSignalled() || std::uncaught_exceptions() > 0) {
    return;
  }
  // The terminal has to be back to normal before the next program saves
  // its settings as the ones to restore.
  session_.End();
  std::fflush(nullptr);
  ReplaceWithProgram(successor_->folder, successor_->programName, successor_->arguments);
}

void TerminalDesktop::ShowTitle(const std::string& titleLine) {
  if (titleLine == titleLine_) return;
  titleLine_ = titleLine;
  session_.ShowTitle(titleLine_);
}

bool TerminalDesktop::StartProgram(const std::string& programName, const std::string& arguments) {
  // The program runs only once this one has ended, too late to tell the
  // player it is missing: so what can be known now is checked now.
  const auto folder = ExecutableFolder();
  if (!IsRunnableProgram(folder / programName)) return false;
  successor_ = Successor{folder, programName, arguments};
  return true;
}

void TerminalDesktop::Yield() {
  RunInput(kMillisecond);
}

void TerminalDesktop::Wait(double longestSeconds, bool endsOnWake) {
  // Half an escape sequence waits for its lone-Escape deadline, which only
  // the clock can bring, so it is looked at every millisecond as in Yield.
  if (decoder_.Pending()) {
    RunInput(kMillisecond, endsOnWake);
    return;
  }
  // A wait for input may end a little late, in whole milliseconds; a wait
  // for the end of a sound ends to the microsecond, so back-to-back pause
  // units keep their length in the program's time too.
  const auto finest = endsOnWake ? std::chrono::microseconds(1) : kMillisecond;
  RunInput(WaitOf(longestSeconds, finest, kLongestWait), endsOnWake);
}

void TerminalDesktop::RunInput(std::chrono::microseconds longestWait, bool endsOnWake) {
  if (session_.EndSignalled()) ending_ = true;
  if (ending_) throw ProgramEnd{0};
  // Wakes that came while nobody waited on a sound stay in the pipe until
  // the next such wait, which then looks at the clock once more than needed.
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {endsOnWake ? wake_.Fd() : -1, POLLIN, 0}};
  const pollfd& input = fds[0];
  const timespec timeout = TimespecOf(longestWait);
  ::ppoll(fds, 2, &timeout, nullptr);  // a negative fd is left out
  const auto now = std::chrono::steady_clock::now();
  if (endsOnWake) wake_.Drain();
  if (input.revents != 0) {
    if (input.revents & POLLIN) {
      ReadInput(now);
    } else {
      // Hung up or closed: no key can come any more, and poll() would
      // return at once from now on.
      ending_ = true;
    }
  }
  if (decoder_.Pending() && now - lastByteAt_ >= kLoneEscapeWait) {
    Deliver(decoder_.TimeoutPassed());
  }
  if (session_.EndSignalled()) ending_ = true;
  if (ending_) throw ProgramEnd{0};
}

void TerminalDesktop::ReadInput(std::chrono::steady_clock::time_point now) {
  char buffer[256];
  for (int reads = 0; reads < kMostReadsPerYield && !ending_; ++reads) {
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count > 0) {
      lastByteAt_ = now;
      Deliver(decoder_.Feed(std::string_view(buffer, static_cast<size_t>(count))));
      if (static_cast<size_t>(count) < sizeof buffer) return;
    } else if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
      return;
    } else {
      // Readable yet nothing to read is how a terminal reports hang-up.
      if (reads == 0) ending_ = true;
      return;
    }
  }
}

void TerminalDesktop::Deliver(const std::vector<TerminalInput>& inputs) {
  for (const TerminalInput& input : inputs) {
    if (ending_) return;
    if (input.endRequest) {
      ending_ = true;
    } else {
      DeliverKey(std::to_string(input.keyCode), keyHandler_);
    }
  }
}

}  // namespace velo
