#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "race/race_form.h"
#include "race/track.h"
#include "race/tracks/tracks.h"
#include "sim/sim_desktop.h"
#include "sim/sim_sound.h"
#include "sim/traced_sound_control.h"
#include "sound/sound_control.h"
#include "support/temp_folder.h"

namespace velo::testing {

// What the trace says the player heard, for assertions.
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

// A race under way on the simulated desktop over the delivered sounds: the
// kept sounds loaded, the engine idling, the car on the start line, the race
// clock started and every key going to the race's key handler. The stages
// of the engine can then be run one at a time.
struct RaceRig {
  explicit RaceRig(const TrackDefinition& track = TrackOf("varnel"), int difficulty = 1,
                   int laps = 1);
  ~RaceRig();

  TempFolder folder;
  SimDesktop desktop;
  SoundTrace trace;
  std::unique_ptr<SoundControl> sound;
  RaceKeys keys;
  RaceForm form;
  Heard heard{trace};

  RaceState& state() { return form.state; }
  // A key that goes down during the next pause unit.
  void Press(const std::string& key) { desktop.PressAt(desktop.Elapsed(), key); }
  // One tick of a course segment without drift or speed change.
  void Tick();
  std::size_t Mark() const { return trace.calls.size(); }
  // Holds the car at a steady speed in high gear (no gain, no boost).
  void Cruise(double speed);

 private:
  static std::unique_ptr<SoundControl> MakeSound(SimDesktop& desktop, SoundTrace& trace,
                                                 const std::filesystem::path& folder);
};

// A whole race program on the simulated desktop over the delivered sounds,
// with the speaker setting in place (1) unless told otherwise.
struct ProgramRig {
  explicit ProgramRig(std::string commandLine = "qzvelrak", bool speakerSetting = true);

  TempFolder folder;
  SimDesktop desktop;
  SoundTrace trace;
  Heard heard{trace};
  int controlsMade = 0;
  int controlsAlive = 0;
  // Set when a sound control was made while the previous one still lived.
  bool controlsOverlapped = false;

  int Run(const TrackDefinition& track);
};

}  // namespace velo::testing
