// Any bytes as an options file: every option ends in its range, and the
// file written from what was read reads back as the same options, kept
// lines and all.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "audio/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> ignored;
  const velo::Options options = velo::Options::Parse(text, &ignored);
  for (const velo::OptionSpec& spec : velo::OptionSpecs()) {
    const int value = options.Get(spec.name);
    if (value < spec.lowest || value > spec.highest) __builtin_trap();
  }
  const std::string written = options.Format();
  std::vector<std::string> ignoredAgain;
  const velo::Options again = velo::Options::Parse(written, &ignoredAgain);
  if (!(again == options) || again.Format() != written) __builtin_trap();
  return 0;
}
