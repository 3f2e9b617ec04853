#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sim/sim_desktop.h"
#include "sim/sim_sound.h"
#include "sim/traced_sound_control.h"
#include "support/temp_folder.h"

namespace velo::testing {

// A sound as the player heard it.
struct HeardSound {
  std::string sound;
  double start = 0.0;
  // When it fell silent: its natural end, or the moment it was cut.
  double end = 0.0;
  // The playback rate it was given; 0 when it played at its file's own rate.
  std::int64_t rate = 0;
  bool cut = false;
};

// The launcher on the simulated desktop, in a scratch game folder holding
// the delivered sound pack (linked, not copied).
class LauncherRig {
 public:
  explicit LauncherRig(std::string commandLine = "");

  TempFolder folder;
  SimDesktop desktop;
  SoundTrace trace;

  // Puts a file of the same name but other figures in place of a delivered
  // sound. The link is removed first so the pack itself is never written.
  void SpoilSound(const std::string& name) const;
  void RemoveSound(const std::string& name) const;

  // Runs the launcher to its end; nullopt when it was still running (waiting
  // for a key) when `timeLimit` virtual seconds had passed.
  std::optional<int> Run(double timeLimit = 120.0);

  std::vector<HeardSound> Heard() const;
  std::vector<std::string> HeardNames() const;
  // The sounds loaded, in order: verified or about to be played.
  std::vector<std::string> Loaded() const;
  // The files in the folder other than sounds.
  std::set<std::string> OtherFiles() const;
  // How long a sound of the folder lasts played at `rate` (0: its own).
  double Length(const std::string& name, std::int64_t rate = 0) const;
};

// The command line of a launcher started by a race program.
std::string TokenCommandLine();

}  // namespace velo::testing
