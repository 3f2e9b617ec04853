#include "audio/spoken_numbers.h"

#include <cmath>
#include <string>
#include <string_view>

#include "audio/sound_names.h"

namespace velo {

void SayNumber(Playback& p, double n) {
  p.lastKey.clear();
  const double magnitude = std::isfinite(n) ? std::fmod(std::trunc(std::abs(n)), 1e7) : 0.0;
  auto rest = static_cast<long>(magnitude);
  int d[8] = {};  // d[1] units .. d[7] millions
  for (int i = 1; i <= 7; ++i) {
    d[i] = static_cast<int>(rest % 10);
    rest /= 10;
  }

  // Each word or pause reports whether the number may go on: a key ends it.
  const auto word = [&p](std::string_view name) {
    SayUntilKey(p, name);
    return p.lastKey.empty();
  };
  const auto pause = [&p] {
    Pause(p, 1);
    return p.lastKey.empty();
  };

  bool anySpoken = false;
  bool thousandsDue = false;
  if (d[7] != 0) {
    anySpoken = true;
    if (!word(sound::NumberWord(d[7])) || !pause() || !word(sound::kMillion) || !pause()) return;
  }
  if (d[6] != 0) {
    anySpoken = true;
    thousandsDue = true;
    if (!word(sound::NumberWord(d[6])) || !pause() || !word(sound::kHundred) || !pause()) return;
  }
  if (d[5] == 1) {
    anySpoken = true;
    thousandsDue = true;
    if (!word(sound::NumberWord(10 + d[4]))) return;
  } else {
    if (d[5] != 0) {
      anySpoken = true;
      thousandsDue = true;
      if (!word(sound::NumberWord(10 * d[5]))) return;
    }
    if (d[4] != 0) {
      anySpoken = true;
      thousandsDue = true;
      if (!word(sound::NumberWord(d[4]))) return;
    }
  }
  if (thousandsDue && (!pause() || !word(sound::kThousand) || !pause())) return;
  if (d[3] != 0) {
    anySpoken = true;
    if (!word(sound::NumberWord(d[3])) || !pause() || !word(sound::kHundred) || !pause()) return;
  }
  if (d[2] == 1) {
    if (word(sound::NumberWord(10 + d[1]))) pause();
    return;
  }
  if (d[2] != 0) {
    anySpoken = true;
    if (!word(sound::NumberWord(10 * d[2]))) return;
  }
  // A round number ends on its tens, hundreds or thousands: "zero" is heard
  // only for zero itself.
  if (anySpoken && d[1] == 0) {
    pause();
    return;
  }
  if (word(sound::NumberWord(d[1]))) pause();
}

}  // namespace velo
