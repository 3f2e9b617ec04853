// Any bytes as a wave file: the reader must reject or decode them without
// reading outside the input, and whatever it decodes must render safely at
// any position and speed, looping or not.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/resampler.h"
#include "sound/wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto wave = velo::ParseWave(std::span(data, size));
  if (!wave) return 0;
  if (wave->frames * wave->channels != static_cast<std::int64_t>(wave->samples.size())) {
    __builtin_trap();
  }
  // The first bytes choose where and how fast to render.
  std::uint64_t position = size > 8 ? data[8] * velo::kPositionOne / 7 : 0;
  const std::uint64_t step = (size > 9 ? data[9] + 1 : 1) * velo::kPositionOne / 37;
  std::vector<float> out(64 * 2);
  // One resampler for every input, as a mixer keeps one: its filter tables
  // are built once per band, not per file.
  static velo::Resampler resampler;
  resampler.Render(*wave, true, position, step, 64, out.data());
  resampler.Render(*wave, false, position, step, 64, out.data());
  return 0;
}
