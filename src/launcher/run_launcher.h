#pragma once

#include <iostream>

#include "audio/sound_control.h"
#include "desktop/desktop.h"

namespace velo {

// Exit code of a launcher that found a sound file not as delivered. It ends
// without a sound; the code is all that tells a script what happened.
inline constexpr int kSoundMismatchExit = 1;

// The whole launcher: start-up, title sequence and main menu, until a race
// program is started, the player says goodbye or a sound file is found
// wrong. Returns the exit code. `errors` gets the one line telling that a
// race program could not be started.
int RunLauncher(Desktop& desktop, const SoundFactory& makeSound, std::ostream& errors = std::cerr);

}  // namespace velo
