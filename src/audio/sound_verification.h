#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "sound/sound_control.h"

namespace velo {

// One sound to verify: read from a buffer the program already keeps, or
// (kept == 0) loaded afresh from its file.
struct VerifyItem {
  std::string name;
  BufferId kept = 0;
};

// Compares each listed sound's five figures with the delivered ones, in list
// order, and stops at the first difference: no later figure is read and no
// later file is loaded. A missing or unreadable file reads as zeros and so
// fails, as does a sound the table does not know.
bool VerifySoundFiles(SoundControl& sound, const std::vector<VerifyItem>& list);

// The launcher verifies its sounds in four stretches placed between the
// sounds of its title sequence (1: the title jingles, 2: "velo7", 3: "xtv",
// 4: the other 91).
std::vector<VerifyItem> LauncherVerificationStretch(int stretch);

// The race programs' list: the six kept buffers (in the order spacer,
// careng, car2eng, car3eng, orn, skid) and fifteen sounds loaded afresh.
std::vector<VerifyItem> RaceVerificationList(const std::array<BufferId, 6>& kept);

// For players and maintainers: checks every sound the launcher verifies and
// writes one line per difference (expected and found figures) to `out`.
// Returns the number of sounds that differ.
int ReportSoundMismatches(SoundControl& sound, std::ostream& out);

}  // namespace velo
