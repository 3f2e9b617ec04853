#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velo {

// The keys as every program sees them: Windows virtual-key codes, handed to
// the key handler and kept in lastKey as decimal text ("27" for Escape).
namespace vk {

inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kClear = 12;  // the keypad's 5 with NumLock off
inline constexpr int kEnter = 13;
inline constexpr int kPause = 19;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
inline constexpr int kPageUp = 33;
inline constexpr int kPageDown = 34;
inline constexpr int kEnd = 35;
inline constexpr int kHome = 36;
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int kPrintScreen = 44;
inline constexpr int kInsert = 45;
inline constexpr int kDelete = 46;
inline constexpr int kApplication = 93;  // the menu key
// The keypad's operators, and its point with NumLock on.
inline constexpr int kMultiply = 106;
inline constexpr int kAdd = 107;
inline constexpr int kSubtract = 109;
inline constexpr int kDecimal = 110;
inline constexpr int kDivide = 111;
inline constexpr int kScrollLock = 145;
// The punctuation keys, named by what they type on a US keyboard; other
// layouts give the code of the key at the same place.
inline constexpr int kSemicolon = 186;
inline constexpr int kEquals = 187;
inline constexpr int kComma = 188;
inline constexpr int kMinus = 189;
inline constexpr int kPeriod = 190;
inline constexpr int kSlash = 191;
inline constexpr int kGrave = 192;
inline constexpr int kLeftBracket = 219;
inline constexpr int kBackslash = 220;
inline constexpr int kRightBracket = 221;
inline constexpr int kQuote = 222;
// The extra key beside the left Shift of European keyboards.
inline constexpr int kIsoBackslash = 226;
// A game controller's buttons that stand for no key of the keyboard, by the
// codes Windows gives them: A takes the choice spoken, B says no, the
// D-pad's up and down step through a prompt's choices. No rule of a race
// reads them, so they leave its driving flags alone.
inline constexpr int kPadA = 195;
inline constexpr int kPadB = 196;
inline constexpr int kPadUp = 203;
inline constexpr int kPadDown = 204;

// The digits of the main keyboard, 0 to 9: 48 to 57.
constexpr int Digit(int digit) {
  return 48 + digit;
}
// The keypad's digits with NumLock on, 0 to 9: 96 to 105.
constexpr int KeypadDigit(int digit) {
  return 96 + digit;
}
// The letters, 'A' to 'Z': 65 to 90.
constexpr int Letter(char letter) {
  return 65 + (letter - 'A');
}
// The function keys, F1 to F12: 112 to 123.
constexpr int Function(int number) {
  return 111 + number;
}

}  // namespace vk

// A key code as the key handler hands it over.
std::string KeyText(int code);
// The code in a key's text; nothing when the text is not a plain decimal
// number.
std::optional<int> KeyCode(std::string_view text);
// Whether a key's text (lastKey) is that key.
bool IsKey(std::string_view text, int code);
// The number a digit key of the main keyboard answers: the key code minus
// 48. Any other key, or none, gives a number outside 0 to 9.
int DigitAnswer(std::string_view text);

}  // namespace velo
