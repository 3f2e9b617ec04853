#include "desktop/terminal_key_decoder.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "desktop/keys.h"
#include "desktop/pc_keyboard.h"

namespace velo {
namespace {

constexpr unsigned char kCtrlC = 0x03;
constexpr unsigned char kEsc = 0x1b;
constexpr int kLargestCsiNumber = 1000;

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

// A key as a terminal sends it: its place, and for the keypad whether the
// sequence is the one of Num Lock on (the digit) or off (the navigation key).
struct SentKey {
  SentKey(SDL_Scancode where, bool numLock = true) : place(where), numLockOn(numLock) {}
  SDL_Scancode place;
  bool numLockOn;
};

// The keys whose sequence ends in one letter, after ESC [ or ESC O: the
// cursor keys in either cursor mode, Home and End, F1 to F4 as xterm sends
// them, Shift-Tab, which is Tab to the game, and the keypad's middle key
// with Num Lock off (E from xterm, G from the Linux console), which the
// window knows as Clear.
std::optional<SentKey> KeyOfFinal(unsigned char final) {
  if (final == 'E' || final == 'G') return SentKey(SDL_SCANCODE_KP_5, false);
  static constexpr std::pair<unsigned char, SDL_Scancode> kFinals[] = {
      {'A', SDL_SCANCODE_UP},   {'B', SDL_SCANCODE_DOWN}, {'C', SDL_SCANCODE_RIGHT},
      {'D', SDL_SCANCODE_LEFT}, {'H', SDL_SCANCODE_HOME}, {'F', SDL_SCANCODE_END},
      {'P', SDL_SCANCODE_F1},   {'Q', SDL_SCANCODE_F2},   {'R', SDL_SCANCODE_F3},
      {'S', SDL_SCANCODE_F4},   {'Z', SDL_SCANCODE_TAB}};
  for (const auto& [letter, key] : kFinals) {
    if (letter == final) return key;
  }
  return std::nullopt;
}

// The keys sent as ESC [ <number> ~ (the editing keys and F1 to F12; Home
// and End each have two numbers, after the terminals that send them).
std::optional<SDL_Scancode> KeyOfNumber(int number) {
  static constexpr std::pair<int, SDL_Scancode> kNumbers[] = {
      {1, SDL_SCANCODE_HOME}, {2, SDL_SCANCODE_INSERT}, {3, SDL_SCANCODE_DELETE},
      {4, SDL_SCANCODE_END},  {5, SDL_SCANCODE_PAGEUP}, {6, SDL_SCANCODE_PAGEDOWN},
      {7, SDL_SCANCODE_HOME}, {8, SDL_SCANCODE_END},    {11, SDL_SCANCODE_F1},
      {12, SDL_SCANCODE_F2},  {13, SDL_SCANCODE_F3},    {14, SDL_SCANCODE_F4},
      {15, SDL_SCANCODE_F5},  {17, SDL_SCANCODE_F6},    {18, SDL_SCANCODE_F7},
      {19, SDL_SCANCODE_F8},  {20, SDL_SCANCODE_F9},    {21, SDL_SCANCODE_F10},
      {23, SDL_SCANCODE_F11}, {24, SDL_SCANCODE_F12}};
  for (const auto& [n, key] : kNumbers) {
    if (n == number) return key;
  }
  return std::nullopt;
}

// The keypad in application keypad mode: ESC O and a letter, from p for 0.
std::optional<SDL_Scancode> KeypadKeyOfSs3(unsigned char final) {
  static constexpr std::pair<unsigned char, SDL_Scancode> kKeypad[] = {
      {'p', SDL_SCANCODE_KP_0},    {'q', SDL_SCANCODE_KP_1},      {'r', SDL_SCANCODE_KP_2},
      {'s', SDL_SCANCODE_KP_3},    {'t', SDL_SCANCODE_KP_4},      {'u', SDL_SCANCODE_KP_5},
      {'v', SDL_SCANCODE_KP_6},    {'w', SDL_SCANCODE_KP_7},      {'x', SDL_SCANCODE_KP_8},
      {'y', SDL_SCANCODE_KP_9},    {'n', SDL_SCANCODE_KP_PERIOD}, {'j', SDL_SCANCODE_KP_MULTIPLY},
      {'k', SDL_SCANCODE_KP_PLUS}, {'m', SDL_SCANCODE_KP_MINUS},  {'o', SDL_SCANCODE_KP_DIVIDE},
      {'M', SDL_SCANCODE_KP_ENTER}};
  for (const auto& [letter, key] : kKeypad) {
    if (letter == final) return key;
  }
  return std::nullopt;
}

void PutKey(std::optional<SentKey> key, std::vector<TerminalInput>& out) {
  if (!key) return;
  if (const auto code = VirtualKeyCodeAt(key->place, key->numLockOn)) {
    out.push_back(TerminalInput::Key(*code));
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
  if (state_ == State::Escape) out.push_back(TerminalInput::Key(vk::kEscape));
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
      TakeInLinuxFKey(byte, out);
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
  } else if (byte < 0x80) {
    // Bytes of other alphabets' letters (UTF-8, all at 0x80 and above) say
    // nothing of the key's place; they are left out.
    if (const auto code = VirtualKeyCodeOfCharacter(static_cast<char>(byte))) {
      out.push_back(TerminalInput::Key(*code));
    }
  }
}

void TerminalKeyDecoder::TakeAfterEscape(unsigned char byte, std::vector<TerminalInput>& out) {
  if (byte == '[') {
    state_ = State::Csi;
    csiHasParameters_ = false;
    csiNumber_ = 0;
    csiNumberDone_ = false;
  } else if (byte == 'O') {
    state_ = State::Ss3;
  } else if (byte == kEsc) {
    // Escape pressed twice in quick succession.
    out.push_back(TerminalInput::Key(vk::kEscape));
  } else if (IsControl(byte)) {
    out.push_back(TerminalInput::Key(vk::kEscape));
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
    if (byte >= '0' && byte <= '9' && !csiNumberDone_) {
      csiNumber_ = std::min(csiNumber_ * 10 + (byte - '0'), kLargestCsiNumber);
    } else {
      // The first number ends at its first other byte (";" before the
      // modifiers of ESC [ 15 ; 5 ~).
      csiNumberDone_ = true;
    }
  } else if (byte == '[' && !csiHasParameters_) {
    state_ = State::LinuxFKey;
  } else if (IsFinal(byte)) {
    if (byte == '~') {
      PutKey(KeyOfNumber(csiNumber_), out);
    } else {
      PutKey(KeyOfFinal(byte), out);
    }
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
    // A keypad that sends its own sequences does so with Num Lock on.
    if (const auto keypad = KeypadKeyOfSs3(byte)) {
      PutKey(SentKey(*keypad), out);
    } else {
      PutKey(KeyOfFinal(byte), out);
    }
    state_ = State::Ground;
    return;
  }
  Interrupt(byte, out);
}

void TerminalKeyDecoder::TakeInLinuxFKey(unsigned char byte, std::vector<TerminalInput>& out) {
  if (IsControl(byte)) {
    Interrupt(byte, out);
    return;
  }
  // ESC [ [ A to E: the Linux console's F1 to F5.
  if (byte >= 'A' && byte <= 'E') {
    PutKey(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (byte - 'A')), out);
  }
  state_ = State::Ground;
}

void TerminalKeyDecoder::Interrupt(unsigned char byte, std::vector<TerminalInput>& out) {
  // The broken sequence is dropped; the byte means what it means on its own,
  // so Ctrl-C and a new ESC are never lost inside garbage.
  state_ = State::Ground;
  if (IsControl(byte)) TakeInGround(byte, out);
}

}  // namespace velo
