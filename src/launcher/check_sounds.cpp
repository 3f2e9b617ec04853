#include "launcher/check_sounds.h"

#include <ostream>

#include "audio/mixer.h"
#include "audio/sound_verification.h"

namespace velo {

int CheckSoundFiles(const std::filesystem::path& folder, std::ostream& out) {
  // The mixer reads the figures the launcher compares; no device is opened
  // because nothing is played.
  Mixer mixer(folder);
  if (ReportSoundMismatches(mixer, out) > 0) return 1;
  std::size_t checked = 0;
  for (int stretch = 1; stretch <= 4; ++stretch) {
    checked += LauncherVerificationStretch(stretch).size();
  }
  out << "all " << checked << " sound files match\n";
  return 0;
}

}  // namespace velo
