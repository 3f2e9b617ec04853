#pragma once

#include <array>
#include <string_view>

// Which kind of sound each sound is, for the player's mix: every kind has a
// volume of its own under the master volume. Beside the sound names, and
// the one place the kinds are written.
namespace velo::sound {

enum class SoundKind {
  kSpeech,   // every spoken prompt, number and result
  kEngine,   // the player's engine, the skid and the tyres' squeal
  kCars,     // the opponents' engines
  kCues,     // what steers the player: turn warnings, the turn's end, the edge
  kEffects,  // crash, explosion, landing and the other effects
  kMusic,    // title jingles and fanfares
  kMaster,   // under the master volume alone: the volume keys' click
};

// The kinds that have a volume of their own, in the options menu's order.
inline constexpr std::array kMixedKinds = {SoundKind::kSpeech, SoundKind::kEngine,
                                           SoundKind::kCars,   SoundKind::kCues,
                                           SoundKind::kEffects, SoundKind::kMusic};

// The kind of a sound, by its name or its file name, in any letter case.
// A name the table does not give is a spoken one.
SoundKind KindOf(std::string_view name);

// The option that holds a kind's volume step ("speech", ...); the master
// volume's ("master") for kMaster.
std::string_view VolumeOptionOf(SoundKind kind);

}  // namespace velo::sound
