#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "sim/traced_sound_control.h"

namespace velo::testing {

// What a trace of sound-control calls says the player heard, for assertions.
struct Heard {
  const SoundTrace& trace;

  // Sounds started (played once or looping), in order, from call `from` on;
  // the pause unit's spacer and the player's engine are left out.
  std::vector<std::string> Sounds(std::size_t from = 0) const;
  // The values of one kind of call to one sound, from call `from` on.
  std::vector<std::int64_t> Values(const std::string& op, const std::string& sound,
                                   std::size_t from = 0) const;
  // How often a sound was started.
  int Starts(const std::string& sound, std::size_t from = 0) const;
  // The pause units played (spacer starts) from call `from` on.
  int Pauses(std::size_t from = 0) const { return Starts("spacer", from); }
};

// What was played from the start, as one line: the names of the sounds
// started, "," for each pause unit, up to call `upTo`.
std::string Played(const SoundTrace& trace,
                   std::size_t upTo = std::numeric_limits<std::size_t>::max());

// Whether a call starts a sound.
bool IsStart(const SoundCall& call);

}  // namespace velo::testing
