#pragma once

// Where SDL supplies the program's entry point (Windows, through SDL2main),
// this renames the main() of the file that includes it to the one SDL calls.
#include <SDL_main.h>

#include <functional>
#include <string>

#include "desktop/desktop.h"
#include "sound/sound_control.h"

namespace velo {

// Runs one of the game's programs for real (or, asked `--version` alone,
// prints the game's version and ends): opens the desktop and gives
// `run` a factory for sound controls on the audio device. A program that has
// to end from inside a wait (window closed, SIGTERM) unwinds back here.
int RunProgram(int argc, char** argv, const std::string& programName,
               const std::function<int(Desktop&, const SoundFactory&)>& run);

}  // namespace velo
