// Any bytes as a settings file: a number is found or not, and a number
// written back is read back as the same number.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "audio/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto value = velo::ParseSettingNumber(text);
  if (!value) return 0;
  const auto again = velo::ParseSettingNumber(velo::FormatSettingNumber(*value) + "\r\n");
  if (!again || *again != *value) __builtin_trap();
  return 0;
}
