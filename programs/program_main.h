#pragma once

#include <functional>
#include <string>

#include "desktop/desktop.h"
#include "sound/sound_control.h"

namespace velo {

// Runs one of the game's programs for real: opens the desktop and gives
// `run` a factory for sound controls on the audio device. A program that has
// to end from inside a wait (window closed, SIGTERM) unwinds back here.
int RunProgram(int argc, char** argv, const std::string& programName,
               const std::function<int(Desktop&, const SoundFactory&)>& run);

}  // namespace velo
