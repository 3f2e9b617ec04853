/*
 * Converts key codes to decimal text and back; the comparisons rest on KeyCode's strict parse.
 */
#include "desktop/keys.h"

#include <charconv>
#include <system_error>

namespace velo {

std::string KeyText(int code) {
  return std::to_string(code);
}

std::optional<int> KeyCode(std::string_view text) {
  int code = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
  // Text left over fails: "27x" parses as 27 but stops before the end.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return code;
}

bool IsKey(std::string_view text, int code) {
  return KeyCode(text) == code;
}

int DigitAnswer(std::string_view text) {
  // -1 is no digit's answer, whatever a key's code.
  const auto code = KeyCode(text);
  // "51" gives 3, "27" gives -21.
  return code ? *code - vk::Digit(0) : -1;
}

}  // namespace velo
