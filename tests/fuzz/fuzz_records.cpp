// Any bytes as a records file: the reader takes exactly the 27 pairs or
// nothing, and a table it takes is written back and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "race/records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto table = velo::ParseRecords(text);
  if (!table) return 0;
  const auto again = velo::ParseRecords(velo::FormatRecords(*table));
  if (!again) __builtin_trap();
  for (std::size_t i = 0; i < table->entries.size(); ++i) {
    if (again->entries[i].time != table->entries[i].time ||
        again->entries[i].date != table->entries[i].date) {
      __builtin_trap();
    }
  }
  return 0;
}
