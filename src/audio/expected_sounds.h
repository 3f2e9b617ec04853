#pragma once

#include <span>
#include <string_view>

namespace velo {

// The five figures of a delivered sound file, as decimal text, in the order
// they are compared: duration in ms, sample frames, data bytes, bits per
// sample, channels.
struct ExpectedSound {
  std::string_view name;
  std::string_view figures[5];
};

// Every sound file the programs verify, as delivered with the game. The
// table is generated from the files in sounds/ (tools/expected_table).
std::span<const ExpectedSound> ExpectedSounds();
const ExpectedSound* FindExpectedSound(std::string_view name);

}  // namespace velo
