#pragma once

#include <string_view>
#include <vector>

namespace velo {

// One thing the player did at a terminal: a key the game knows (its Windows
// virtual-key code), or Ctrl-C, which asks the program to end.
struct TerminalInput {
  int keyCode = 0;
  bool endRequest = false;

  static TerminalInput Key(int code) { return {code, false}; }
  static TerminalInput End() { return {0, true}; }
  bool operator==(const TerminalInput&) const = default;
};

// Turns the bytes a terminal sends for key presses into key codes, whatever
// way the bytes were split into reads. A lone ESC is the Escape key only once
// nothing has followed it for a while, because ESC also starts the sequences
// of the arrows, the function keys and the keypad; the caller says when that
// while has passed. The keys themselves come from the PC keyboard's table;
// this knows only which key each character or sequence stands for. It keeps
// no text, only which part of a sequence it is in and its first number, so
// any input at all costs constant memory and time per byte.
class TerminalKeyDecoder {
 public:
  std::vector<TerminalInput> Feed(std::string_view bytes);
  std::vector<TerminalInput> TimeoutPassed();
  // Inside an escape sequence: TimeoutPassed() is due if no byte follows.
  bool Pending() const { return state_ != State::Ground; }

 private:
  enum class State {
    Ground,
    Escape,     // after ESC
    Csi,        // after ESC [
    Ss3,        // after ESC O
    LinuxFKey,  // after ESC [ [ (the Linux console's F1..F5)
  };

  void Take(unsigned char byte, std::vector<TerminalInput>& out);
  void TakeInGround(unsigned char byte, std::vector<TerminalInput>& out);
  void TakeAfterEscape(unsigned char byte, std::vector<TerminalInput>& out);
  void TakeInCsi(unsigned char byte, std::vector<TerminalInput>& out);
  void TakeInSs3(unsigned char byte, std::vector<TerminalInput>& out);
  void TakeInLinuxFKey(unsigned char byte, std::vector<TerminalInput>& out);
  // A byte that cannot continue the sequence in progress.
  void Interrupt(unsigned char byte, std::vector<TerminalInput>& out);

  State state_ = State::Ground;
  bool csiHasParameters_ = false;
  // The sequence's first number (ESC [ 15 ~ is F5), while it is still being
  // read; capped, as no key's number is large.
  int csiNumber_ = 0;
  bool csiNumberDone_ = false;
};

}  // namespace velo
