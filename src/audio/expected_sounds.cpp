/*
 * Finds a sound's expected figures by exact name; null when none matches.
 */
#include "audio/expected_sounds.h"

#include <string>

namespace velo {

const ExpectedSound* FindExpectedSound(std::string_view name) {
  for (const auto& sound : ExpectedSounds()) {
    if (sound.name == name) return &sound;
  }
  return nullptr;
}

}  // namespace velo
