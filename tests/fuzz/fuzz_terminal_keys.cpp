// Any bytes from a terminal: the decoder must give the same keys however the
// bytes were split into reads, and only codes the game knows.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "desktop/pc_keyboard.h"
#include "desktop/terminal_key_decoder.h"

namespace {

// Every code a key of the PC keyboard can give, from its place.
const std::set<int>& KnownCodes() {
  static const std::set<int> codes = [] {
    std::set<int> all;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
      for (const bool numLock : {true, false}) {
        if (const auto code =
                velo::VirtualKeyCodeAt(static_cast<SDL_Scancode>(scancode), numLock)) {
          all.insert(*code);
        }
      }
    }
    return all;
  }();
  return codes;
}

bool Known(const velo::TerminalInput& input) {
  if (input.endRequest) return input.keyCode == 0;
  return KnownCodes().count(input.keyCode) > 0;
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
