#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/playback.h"
#include "sim/sim_sound.h"
#include "support/heard.h"
#include "support/temp_folder.h"
#include "support/wave_writer.h"

namespace velo::testing {

// A program's playback running on the simulated desktop in a scratch folder
// that holds a 100 ms spacer; keys land in lastKey as a program's would.
struct SimRig {
  TempFolder folder;
  SimDesktop desktop{folder.Path()};
  SoundTrace trace;
  std::unique_ptr<SoundControl> sound;
  Playback p;
  Heard heard{trace};

  SimRig() : sound(MakeSound(desktop, trace)), p{desktop, *sound} {
    desktop.SetKeyHandler([this](const std::string& key) { p.lastKey = key; });
    WriteSilence(folder.Path(), "spacer.wav", 22050, 2205);
    p.spacer = sound->LoadWave("spacer.wav");
    trace.calls.clear();
  }

  // A test sound: a quiet tone of `seconds` at 11025 Hz.
  void AddSound(const std::string& name, double seconds) const {
    WriteTone(folder.Path(), name + ".wav", 11025, static_cast<std::int64_t>(seconds * 11025), 440);
  }

 private:
  static std::unique_ptr<SoundControl> MakeSound(SimDesktop& desktop, SoundTrace& trace) {
    ConnectTrace(trace, desktop);
    return MakeSimSound(desktop, trace);
  }
};

}  // namespace velo::testing
