/*
 * Maps physical keys, the keycodes of the active layout and typed characters to Windows
 * virtual-key codes. Table joins the named keys, the punctuation and the generated letters and
 * digits into one array. The keypad's digits and point are not in it, because their codes depend
 * on NumLock; KeypadCode works them out. VirtualKeyCode follows the layout for letters and named
 * keys and the key's place for the rest, VirtualKeyCodeAt goes by place alone, and
 * VirtualKeyCodeOfCharacter searches the typed characters.
 */
#include "desktop/pc_keyboard.h"

#include <array>

#include "desktop/keys.h"

namespace velo {
namespace {

using namespace vk;

// clang-format off
constexpr PcKey kNamedKeys[] = {
    {SDL_SCANCODE_ESCAPE,      kEscape,      SDLK_ESCAPE},
    {SDL_SCANCODE_SPACE,       kSpace,       SDLK_SPACE,       " "},
    {SDL_SCANCODE_RETURN,      kEnter,       SDLK_RETURN,      "\r\n"},
    {SDL_SCANCODE_KP_ENTER,    kEnter,       SDLK_KP_ENTER},
    {SDL_SCANCODE_TAB,         kTab,         SDLK_TAB,         "\t"},
    {SDL_SCANCODE_BACKSPACE,   kBackspace,   SDLK_BACKSPACE,   "\x7f\b"},
    {SDL_SCANCODE_LEFT,        kLeft,        SDLK_LEFT},
    {SDL_SCANCODE_UP,          kUp,          SDLK_UP},
    {SDL_SCANCODE_RIGHT,       kRight,       SDLK_RIGHT},
    {SDL_SCANCODE_DOWN,        kDown,        SDLK_DOWN},
    {SDL_SCANCODE_HOME,        kHome,        SDLK_HOME},
    {SDL_SCANCODE_END,         kEnd,         SDLK_END},
    {SDL_SCANCODE_PAGEUP,      kPageUp,      SDLK_PAGEUP},
    {SDL_SCANCODE_PAGEDOWN,    kPageDown,    SDLK_PAGEDOWN},
    {SDL_SCANCODE_INSERT,      kInsert,      SDLK_INSERT},
    {SDL_SCANCODE_DELETE,      kDelete,      SDLK_DELETE},
    {SDL_SCANCODE_F1,          Function(1),  SDLK_F1},
    {SDL_SCANCODE_F2,          Function(2),  SDLK_F2},
    {SDL_SCANCODE_F3,          Function(3),  SDLK_F3},
    {SDL_SCANCODE_F4,          Function(4),  SDLK_F4},
    {SDL_SCANCODE_F5,          Function(5),  SDLK_F5},
    {SDL_SCANCODE_F6,          Function(6),  SDLK_F6},
    {SDL_SCANCODE_F7,          Function(7),  SDLK_F7},
    {SDL_SCANCODE_F8,          Function(8),  SDLK_F8},
    {SDL_SCANCODE_F9,          Function(9),  SDLK_F9},
    {SDL_SCANCODE_F10,         Function(10), SDLK_F10},
    {SDL_SCANCODE_F11,         Function(11), SDLK_F11},
    {SDL_SCANCODE_F12,         Function(12), SDLK_F12},
    {SDL_SCANCODE_PRINTSCREEN, kPrintScreen, SDLK_PRINTSCREEN},
    {SDL_SCANCODE_SCROLLLOCK,  kScrollLock,  SDLK_SCROLLLOCK},
    {SDL_SCANCODE_PAUSE,       kPause,       SDLK_PAUSE},
    {SDL_SCANCODE_APPLICATION, kApplication, SDLK_APPLICATION},
    {SDL_SCANCODE_KP_MULTIPLY, kMultiply,    SDLK_KP_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS,     kAdd,         SDLK_KP_PLUS},
    {SDL_SCANCODE_KP_MINUS,    kSubtract,    SDLK_KP_MINUS},
    {SDL_SCANCODE_KP_DIVIDE,   kDivide,      SDLK_KP_DIVIDE},
};

// Punctuation, by its place on a US keyboard.
constexpr PcKey kPunctuation[] = {
    {SDL_SCANCODE_SEMICOLON,      kSemicolon,    SDLK_UNKNOWN, ";:"},
    {SDL_SCANCODE_EQUALS,         kEquals,       SDLK_UNKNOWN, "=+"},
    {SDL_SCANCODE_COMMA,          kComma,        SDLK_UNKNOWN, ",<"},
    {SDL_SCANCODE_MINUS,          kMinus,        SDLK_UNKNOWN, "-_"},
    {SDL_SCANCODE_PERIOD,         kPeriod,       SDLK_UNKNOWN, ".>"},
    {SDL_SCANCODE_SLASH,          kSlash,        SDLK_UNKNOWN, "/?"},
    {SDL_SCANCODE_GRAVE,          kGrave,        SDLK_UNKNOWN, "`~"},
    {SDL_SCANCODE_LEFTBRACKET,    kLeftBracket,  SDLK_UNKNOWN, "[{"},
    {SDL_SCANCODE_BACKSLASH,      kBackslash,    SDLK_UNKNOWN, "\\|"},
    {SDL_SCANCODE_RIGHTBRACKET,   kRightBracket, SDLK_UNKNOWN, "]}"},
    {SDL_SCANCODE_APOSTROPHE,     kQuote,        SDLK_UNKNOWN, "'\""},
    {SDL_SCANCODE_NONUSBACKSLASH, kIsoBackslash},
};
// clang-format on

// SDL numbers the top row and the keypad 1..9 then 0.
int DigitOfRow(SDL_Scancode scancode, SDL_Scancode one, SDL_Scancode zero) {
  if (scancode == zero) return 0;
  // For the keypad's 3 this is 1 + 2 = 3; -1 marks a scancode outside the row.
  return scancode >= one && scancode < zero ? 1 + (scancode - one) : -1;
}

// Letters fill the places 0 to 25 and digits 26 to 35. Their keycode is SDLK_UNKNOWN, which
// VirtualKeyCode reads as a row that may be matched by place.
std::array<PcKey, 26 + 10> MakeLettersAndDigits() {
  static const std::string_view kLetters[26] = {
      "aA", "bB", "cC", "dD", "eE", "fF", "gG", "hH", "iI", "jJ", "kK", "lL", "mM",
      "nN", "oO", "pP", "qQ", "rR", "sS", "tT", "uU", "vV", "wW", "xX", "yY", "zZ"};
  static const std::string_view kDigits[10] = {"1!", "2@", "3#", "4$", "5%",
                                               "6^", "7&", "8*", "9(", "0)"};
  std::array<PcKey, 26 + 10> keys{};
  for (int i = 0; i < 26; ++i) {
    // Relies on SDL numbering the letters from A to Z without a gap: i = 2 gives the C key, code
    // 67 and "cC".
    keys[i] = {static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), Letter(static_cast<char>('A' + i)),
               SDLK_UNKNOWN, kLetters[i]};
  }
  for (int i = 0; i < 10; ++i) {
    // The remainder brings the last key round to zero: i = 0 gives Digit(1), i = 9 gives Digit(0)
    // with "0)".
    keys[26 + i] = {static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i), Digit((i + 1) % 10),
                    SDLK_UNKNOWN, kDigits[i]};
  }
  return keys;
}

// The 36 stands for 26 letters and 10 digits. The size has to match the three parts together,
// since the copying below does not check bounds. The array is built on the first call and then
// lives as long as the program, so pointers from AtPlace and the span from PcKeyboard stay good.
const std::array<PcKey, std::size(kNamedKeys) + std::size(kPunctuation) + 36>& Table() {
  static const auto table = [] {
    std::array<PcKey, std::size(kNamedKeys) + std::size(kPunctuation) + 36> all{};
    std::size_t at = 0;
    for (const PcKey& key : kNamedKeys) all[at++] = key;
    for (const PcKey& key : kPunctuation) all[at++] = key;
    for (const PcKey& key : MakeLettersAndDigits()) all[at++] = key;
    return all;
  }();
  return table;
}

// The keypad's digits and point: with NumLock on, its own codes; with it
// off, a second set of navigation keys.
std::optional<int> KeypadCode(SDL_Scancode scancode, bool numLockOn) {
  if (scancode == SDL_SCANCODE_KP_PERIOD) return numLockOn ? kDecimal : kDelete;
  const int digit = DigitOfRow(scancode, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_0);
  // Not a keypad digit or point: the callers go on to their other lookups.
  if (digit < 0) return std::nullopt;
  // Indexed by the digit: 7 gives kHome with NumLock off, and KeypadDigit(7), 103, with it on.
  constexpr int kNavigation[10] = {kInsert, kEnd,   kDown, kPageDown, kLeft,
                                   kClear,  kRight, kHome, kUp,       kPageUp};
  return numLockOn ? KeypadDigit(digit) : kNavigation[digit];
}

// Null for a place without a row, which includes the keypad's digits and point.
const PcKey* AtPlace(SDL_Scancode scancode) {
  for (const PcKey& key : Table()) {
    if (key.scancode == scancode) return &key;
  }
  return nullptr;
}

}  // namespace

std::span<const PcKey> PcKeyboard() {
  return Table();
}

std::optional<int> VirtualKeyCode(SDL_Scancode scancode, SDL_Keycode keycode, bool numLockOn) {
  // Has to be asked separately, as no later step knows these keys.
  if (const auto code = KeypadCode(scancode, numLockOn)) return code;
  const int digit = DigitOfRow(scancode, SDL_SCANCODE_1, SDL_SCANCODE_0);
  // The top row goes by place whatever the layout types there: the first key of a French keyboard
  // gives "&" unshifted and is still Digit(1).
  if (digit >= 0) return Digit(digit);
  // SDL's keycodes are the unshifted character, so letters come lower case
  // whatever the shift and caps-lock state.
  if (keycode >= SDLK_a && keycode <= SDLK_z)
    return Letter(static_cast<char>('A' + keycode - SDLK_a));
  if (keycode != SDLK_UNKNOWN) {
    // Matching by keycode lets a remapped key act as what it has become: a Caps Lock key that
    // sends SDLK_ESCAPE gives kEscape.
    for (const PcKey& key : kNamedKeys) {
      if (key.keycode == keycode) return key.code;
    }
  }
  // What is left goes by place. A key at the A place whose keycode is a Cyrillic letter, for
  // example, gets Letter('A').
  const PcKey* key = AtPlace(scancode);
  // Named keys go by what they are: one mapped to something else is that
  // other key, or none.
  if (key == nullptr || key->keycode != SDLK_UNKNOWN) return std::nullopt;
  return key->code;
}

// Takes no keycode, so remapping has no effect here: the key at the Escape place gives kEscape
// whatever the layout makes of it.
std::optional<int> VirtualKeyCodeAt(SDL_Scancode scancode, bool numLockOn) {
  if (const auto code = KeypadCode(scancode, numLockOn)) return code;
  const PcKey* key = AtPlace(scancode);
  return key ? std::optional<int>(key->code) : std::nullopt;
}

std::optional<int> VirtualKeyCodeOfCharacter(char character) {
  if (character == '\0') return std::nullopt;
  for (const PcKey& key : Table()) {
    // A row lists the characters of its key with and without Shift, so "+" and "=" both give
    // kEquals and the Shift state is lost. Carriage return and line feed likewise both give
    // kEnter. Rows with no typed text, such as the arrows, cannot match.
    if (key.typed.find(character) != std::string_view::npos) return key.code;
  }
  return std::nullopt;
}

}  // namespace velo
