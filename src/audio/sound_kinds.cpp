/*
 * Sorts a sound name into the volume group it is played under, and names the option that holds a
 * group's volume. A name is first brought to a plain form and looked up as it stands, then looked
 * up again without its closing digits; what matches neither table counts as speech. Both tables
 * are constant, so the functions can be called in any order.
 */
#include "audio/sound_kinds.h"

#include <string>
#include <utility>

#include "audio/sound_names.h"

namespace velo::sound {
namespace {

// Every sound that is not speech, by name.
constexpr std::pair<std::string_view, SoundKind> kKinds[] = {
    {"careng", SoundKind::kEngine},   {"skid", SoundKind::kEngine},
    {"car2eng", SoundKind::kCars},    {"car3eng", SoundKind::kCars},
    {"endturn", SoundKind::kCues},
    {"orn", SoundKind::kCues},        {"edgetick", SoundKind::kCues},
    {"tcleft", SoundKind::kCues},     {"tcright", SoundKind::kCues},
    {"tcgentle", SoundKind::kCues},   {"tcturn", SoundKind::kCues},
    {"tcsharp", SoundKind::kCues},    {"tclong", SoundKind::kCues},
    {"tcthenl", SoundKind::kCues},    {"tcthenr", SoundKind::kCues},
    {"crash", SoundKind::kEffects},   {"explode", SoundKind::kEffects},
    {"land", SoundKind::kEffects},    {"ahhh", SoundKind::kEffects},
    {"doh", SoundKind::kEffects},     {"spacer", SoundKind::kEffects},
    {"fin1", SoundKind::kMusic},
    {"fin2", SoundKind::kMusic},      {kVolumeClick, SoundKind::kMaster},
};

// Numbered families, by their stem: the turn warnings "warn1" to "warn8",
// the title jingles "title1" to "title4".
constexpr std::pair<std::string_view, SoundKind> kNumberedKinds[] = {
    {"warn", SoundKind::kCues}, {"title", SoundKind::kMusic}};

// The name in lower case, without ".wav" and without a trailing number.
std::string Stem(std::string_view name, bool dropNumber) {
  std::string stem(name);
  for (char& c : stem) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // Comes after the lowering, so ".WAV" is cut as well, and before the digits are dropped, as they
  // stand at the end only once the suffix is gone. A bare ".wav" is left whole.
  if (stem.size() > 4 && stem.ends_with(".wav")) stem.resize(stem.size() - 4);
  if (dropNumber) {
    while (!stem.empty() && stem.back() >= '0' && stem.back() <= '9') stem.pop_back();
  }
  return stem;
}

}  // namespace

SoundKind KindOf(std::string_view name) {
  const std::string whole = Stem(name, false);
  const std::string family = Stem(name, true);
  for (const auto& [listed, kind] : kKinds) {
    if (listed == whole) return kind;
  }
  // Only a name with closing digits gets here: "WARN3.WAV" becomes "warn3", then "warn", a cue. A
  // bare "warn" stays speech, and so does "sn20", whose stem "sn" is not listed.
  if (family != whole) {
    for (const auto& [listed, kind] : kNumberedKinds) {
      if (listed == family) return kind;
    }
  }
  return SoundKind::kSpeech;
}

std::string_view VolumeOptionOf(SoundKind kind) {
  switch (kind) {
    case SoundKind::kSpeech:
      return "speech";
    case SoundKind::kEngine:
      return "engine";
    case SoundKind::kCars:
      return "cars";
    case SoundKind::kCues:
      return "cues";
    case SoundKind::kEffects:
      return "effects";
    case SoundKind::kMusic:
      return "music";
    // Leaves for the return below, which also covers a value outside the enumeration.
    case SoundKind::kMaster:
      break;
  }
  return "master";
}

}  // namespace velo::sound
