// Any bytes from a terminal: the decoder must give the same keys however the
// bytes were split into reads, and only codes the game knows.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "desktop/terminal_key_decoder.h"

namespace {

bool Known(const velo::TerminalInput& input) {
  if (input.endRequest) return input.keyCode == 0;
  const int code = input.keyCode;
  return code == 12 || code == 27 || code == 32 || (code >= 33 && code <= 40) || code == 45 ||
         (code >= 48 && code <= 57) || (code >= 65 && code <= 90) || (code >= 96 && code <= 105);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = data[0] % 7 + 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  velo::TerminalKeyDecoder whole;
  std::vector<velo::TerminalInput> once = whole.Feed(bytes);
  for (const auto& input : whole.TimeoutPassed()) once.push_back(input);

  velo::TerminalKeyDecoder split;
  std::vector<velo::TerminalInput> pieces;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    for (const auto& input : split.Feed(bytes.substr(at, chunk))) pieces.push_back(input);
  }
  for (const auto& input : split.TimeoutPassed()) pieces.push_back(input);

  if (once != pieces) __builtin_trap();
  for (const auto& input : once) {
    if (!Known(input)) __builtin_trap();
  }
  if (whole.Pending()) __builtin_trap();
  return 0;
}
