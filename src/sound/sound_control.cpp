#include "sound/sound_control.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velo {

std::int32_t SoundInt(double value) {
  if (std::isnan(value)) return 0;
  // Halves go to the even neighbour, as the rest of the system rounds.
  const double rounded =
      value - std::floor(value) == 0.5 ? 2.0 * std::round(value / 2.0) : std::round(value);
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(rounded, kLow, kHigh));
}

}  // namespace velo
