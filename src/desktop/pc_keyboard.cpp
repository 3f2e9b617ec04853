#include "desktop/pc_keyboard.h"

namespace velo {
namespace {

constexpr int kEscape = 27;
constexpr int kSpace = 32;
constexpr int kPageUp = 33;
constexpr int kPageDown = 34;
constexpr int kEnd = 35;
constexpr int kHome = 36;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;
constexpr int kInsert = 45;
constexpr int kClear = 12;
constexpr int kDigitZero = 48;
constexpr int kLetterA = 65;
constexpr int kKeypadZero = 96;

// SDL numbers the keypad 1..9 then 0, like the top row.
std::optional<int> KeypadDigit(SDL_Scancode scancode) {
  if (scancode == SDL_SCANCODE_KP_0) return 0;
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
    return 1 + (scancode - SDL_SCANCODE_KP_1);
  }
  return std::nullopt;
}

std::optional<int> TopRowDigit(SDL_Scancode scancode) {
  if (scancode == SDL_SCANCODE_0) return 0;
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return 1 + (scancode - SDL_SCANCODE_1);
  }
  return std::nullopt;
}

// With NumLock off the keypad is a second set of navigation keys.
int KeypadNavigation(int digit) {
  constexpr int kByDigit[10] = {kInsert, kEnd,   kDown, kPageDown, kLeft,
                                kClear,  kRight, kHome, kUp,       kPageUp};
  return kByDigit[digit];
}

}  // namespace

std::optional<int> VirtualKeyCode(SDL_Scancode scancode, SDL_Keycode keycode, bool numLockOn) {
  if (const auto digit = KeypadDigit(scancode)) {
    return numLockOn ? kKeypadZero + *digit : KeypadNavigation(*digit);
  }
  if (const auto digit = TopRowDigit(scancode)) return kDigitZero + *digit;

  switch (keycode) {
    case SDLK_ESCAPE:
      return kEscape;
    case SDLK_SPACE:
      return kSpace;
    case SDLK_LEFT:
      return kLeft;
    case SDLK_UP:
      return kUp;
    case SDLK_RIGHT:
      return kRight;
    case SDLK_DOWN:
      return kDown;
    default:
      break;
  }

  // SDL's keycodes are the unshifted character, so letters come lower case
  // whatever the shift and caps-lock state.
  if (keycode >= SDLK_a && keycode <= SDLK_z) return kLetterA + (keycode - SDLK_a);
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return kLetterA + (scancode - SDL_SCANCODE_A);
  }
  return std::nullopt;
}

}  // namespace velo
