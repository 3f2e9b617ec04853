#include "audio/spoken_numbers.h"

#include <cmath>
#include <string>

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
  const auto digit = [](int value) { return std::to_string(value); };

  // Each word or pause reports whether the number may go on: a key ends it.
  const auto word = [&p](const std::string& name) {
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
    if (!word("sn" + digit(d[7])) || !pause() || !word("million") || !pause()) return;
  }
  if (d[6] != 0) {
    anySpoken = true;
    thousandsDue = true;
    if (!word("sn" + digit(d[6])) || !pause() || !word("hundred") || !pause()) return;
  }
  if (d[5] == 1) {
    anySpoken = true;
    thousandsDue = true;
    if (!word("sn1" + digit(d[4]))) return;
  } else {
    if (d[5] != 0) {
      anySpoken = true;
      thousandsDue = true;
      if (!word("sn" + digit(d[5]) + "0")) return;
    }
    if (d[4] != 0) {
      anySpoken = true;
      thousandsDue = true;
      if (!word("sn" + digit(d[4]))) return;
    }
  }
  if (thousandsDue && (!pause() || !word("thousand") || !pause())) return;
  if (d[3] != 0) {
    anySpoken = true;
    if (!word("sn" + digit(d[3])) || !pause() || !word("hundred") || !pause()) return;
  }
  if (d[2] == 1) {
    if (word("sn1" + digit(d[1]))) pause();
    return;
  }
  if (d[2] != 0) {
    anySpoken = true;
    if (!word("sn" + digit(d[2]) + "0")) return;
  }
  // A round number ends on its tens, hundreds or thousands: "zero" is heard
  // only for zero itself.
  if (anySpoken && d[1] == 0) {
    pause();
    return;
  }
  if (word("sn" + digit(d[1]))) pause();
}

}  // namespace velo
