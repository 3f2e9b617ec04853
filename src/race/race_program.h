#pragma once

#include "desktop/desktop.h"
#include "race/rumble.h"
#include "race/track.h"
#include "sound/sound_control.h"

namespace velo {

// A race program's whole run on its track. Without the launch token on the
// command line it only starts the launcher. Otherwise it races, each race
// with a fresh sound control and a fresh race state, until the player goes
// back to the launcher (started with the token) or the sounds fail their
// check. Returns the program's exit code. Every race rumbles the game
// controllers as `rumble` says (off unless the player switched it on).
int RunRaceProgram(Desktop& desktop, const TrackDefinition& track, const SoundFactory& makeSound,
                   RumbleSettings rumble = {});

}  // namespace velo
