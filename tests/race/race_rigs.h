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
#include "support/heard.h"
#include "support/temp_folder.h"

namespace velo::testing {

// A track for one test: a course of its own under a name of no race program.
TrackDefinition FixtureTrack(Course course);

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
