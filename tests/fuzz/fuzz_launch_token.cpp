// Any command line: the token test must answer without fault, and finding
// the token must not depend on letter case.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "desktop/launch_token.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  const bool found = velo::HasLaunchToken(line);
  std::transform(line.begin(), line.end(), line.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (velo::HasLaunchToken(line) != found) __builtin_trap();
  return 0;
}
