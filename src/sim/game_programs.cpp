/*
 * Builds the table from program name to entry function, with one entry for the launcher and one
 * per track.
 */
#include "sim/game_programs.h"

#include <span>
#include <string_view>

#include "desktop/launch_token.h"
#include "launcher/launcher.h"
#include "race/race_program.h"
#include "race/tracks/tracks.h"

namespace velo::sim {

std::map<std::string, ProgramMain> GamePrograms(const AssistSettings& assists) {
  std::map<std::string, ProgramMain> all;
  all[std::string(kLauncherProgram)] = [](Desktop& desktop, const SoundFactory& sound) {
    return RunLauncher(desktop, sound);
  };
  for (const TrackDefinition& track : Tracks()) {
    // The track is held by reference because Tracks() returns a static table that outlives the
    // map; assists is copied, as the caller's object may be gone by then.
    all[std::string(track.programName)] = [&track, assists](Desktop& desktop,
                                                            const SoundFactory& sound) {
      return RunRaceProgram(desktop, track, sound, assists);
    };
  }
  return all;
}

}  // namespace velo::sim
