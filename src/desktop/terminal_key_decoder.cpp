#include "desktop/terminal_key_decoder.h"

namespace velo {
namespace {

constexpr unsigned char kCtrlC = 0x03;
constexpr unsigned char kEsc = 0x1b;
constexpr int kEscapeKey = 27;
constexpr int kSpaceKey = 32;

bool IsControl(unsigned char byte) {
  return byte < 0x20;
}
// ECMA-48: parameter bytes 0x30-0x3F and intermediate bytes 0x20-0x2F come
// before the final byte 0x40-0x7E that ends a control sequence.
bool IsParameterOrIntermediate(unsigned char byte) {
  return byte >= 0x20 && byte <= 0x3f;
}
bool IsFinal(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7e;
}

// Cursor keys end in A..D after ESC [ or ESC O, with or without modifiers.
int ArrowKey(unsigned char final) {
  switch (final) {
    case 'A':
      return 38;
    case 'B':
      return 40;
    case 'C':
      return 39;
    case 'D':
      return 37;
    default:
      return 0;
  }
}

}  // namespace

std::vector<TerminalInput> TerminalKeyDecoder::Feed(std::string_view bytes) {
  std::vector<TerminalInput> out;
  for (const char byte : bytes) Take(static_cast<unsigned char>(byte), out);
  return out;
}

std::vector<TerminalInput> TerminalKeyDecoder::TimeoutPassed() {
  std::vector<TerminalInput> out;
  // Only a bare ESC was a key; ESC [ or ESC O alone are Alt combinations.
  if (state_ == State::Escape) out.push_back(TerminalInput::Key(kEscapeKey));
  state_ = State::Ground;
  return out;
}

void TerminalKeyDecoder::Take(unsigned char byte, std::vector<TerminalInput>& out) {
  switch (state_) {
    case State::Ground:
      TakeInGround(byte, out);
      break;
    case State::Escape:
      TakeAfterEscape(byte, out);
      break;
    case State::Csi:
      TakeInCsi(byte, out);
      break;
    case State::Ss3:
      TakeInSs3(byte, out);
      break;
    case State::LinuxFKey:
      if (IsControl(byte)) {
        Interrupt(byte, out);
      } else {
        state_ = State::Ground;
      }
      break;
  }
}

void TerminalKeyDecoder::TakeInGround(unsigned char byte, std::vector<TerminalInput>& out) {
  if (byte == kEsc) {
    state_ = State::Escape;
  } else if (byte == kCtrlC) {
    // Raw mode turns off the terminal's own signal keys, so Ctrl-C arrives
    // as a byte and ending the program is up to us.
    out.push_back(TerminalInput::End());
  } else if (byte >= 'a' && byte <= 'z') {
    out.push_back(TerminalInput::Key('A' + (byte - 'a')));
  } else if ((byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) {
    out.push_back(TerminalInput::Key(byte));
  } else if (byte == ' ') {
    out.push_back(TerminalInput::Key(kSpaceKey));
  }
}

void TerminalKeyDecoder::TakeAfterEscape(unsigned char byte, std::vector<TerminalInput>& out) {
  if (byte == '[') {
    state_ = State::Csi;
    csiHasParameters_ = false;
  } else if (byte == 'O') {
    state_ = State::Ss3;
  } else if (byte == kEsc) {
    // Escape pressed twice in quick succession.
    out.push_back(TerminalInput::Key(kEscapeKey));
  } else if (IsControl(byte)) {
    out.push_back(TerminalInput::Key(kEscapeKey));
    state_ = State::Ground;
    TakeInGround(byte, out);
  } else {
    // ESC before a character is how terminals send Alt with that key.
    state_ = State::Ground;
  }
}

void TerminalKeyDecoder::TakeInCsi(unsigned char byte, std::vector<TerminalInput>& out) {
  if (IsParameterOrIntermediate(byte)) {
    csiHasParameters_ = true;
  } else if (byte == '[' && !csiHasParameters_) {
    state_ = State::LinuxFKey;
  } else if (IsFinal(byte)) {
    if (const int arrow = ArrowKey(byte)) out.push_back(TerminalInput::Key(arrow));
    state_ = State::Ground;
  } else {
    Interrupt(byte, out);
  }
}

void TerminalKeyDecoder::TakeInSs3(unsigned char byte, std::vector<TerminalInput>& out) {
  if (byte >= 0x30 && byte <= 0x3f) {
    // Some terminals put modifier digits before the final byte.
    return;
  }
  if (byte >= 0x20 && byte <= 0x7e) {
    if (const int arrow = ArrowKey(byte)) {
      out.push_back(TerminalInput::Key(arrow));
    } else if (byte >= 'p' && byte <= 'y') {
      // The keypad's digits in application keypad mode: ESC O p is keypad 0.
      out.push_back(TerminalInput::Key(96 + (byte - 'p')));
    }
    state_ = State::Ground;
    return;
  }
  Interrupt(byte, out);
}

void TerminalKeyDecoder::Interrupt(unsigned char byte, std::vector<TerminalInput>& out) {
  // The broken sequence is dropped; the byte means what it means on its own,
  // so Ctrl-C and a new ESC are never lost inside garbage.
  state_ = State::Ground;
  if (IsControl(byte)) TakeInGround(byte, out);
}

}  // namespace velo
