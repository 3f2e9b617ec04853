#pragma once

#include <string>

#include "desktop/keys.h"

namespace velo {

// The keys tests press, as the key handler receives them.
inline const std::string kKeyEscape = KeyText(vk::kEscape);
inline const std::string kKeySpace = KeyText(vk::kSpace);
inline const std::string kKeyLeft = KeyText(vk::kLeft);
inline const std::string kKeyUp = KeyText(vk::kUp);
inline const std::string kKeyRight = KeyText(vk::kRight);
inline const std::string kKeyDown = KeyText(vk::kDown);
inline const std::string kKeyC = KeyText(vk::Letter('C'));
inline const std::string kKeyL = KeyText(vk::Letter('L'));
inline const std::string kKeyN = KeyText(vk::Letter('N'));
inline const std::string kKeyS = KeyText(vk::Letter('S'));
inline const std::string kKeyY = KeyText(vk::Letter('Y'));

// A digit of the main keyboard.
inline std::string DigitKey(int digit) {
  return KeyText(vk::Digit(digit));
}

}  // namespace velo
