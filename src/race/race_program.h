#pragma once

#include "desktop/desktop.h"
#include "race/assist_settings.h"
#include "race/rumble.h"
#include "race/track.h"
#include "sound/sound_control.h"

namespace velo {

// A race program's whole run on its track. Without the launch token on the
// command line it only starts the launcher. Otherwise it races, each race
// with a fresh sound control and a fresh race state, until the player goes
// back to the launcher (started with the token) or the sounds fail their
// check. Every race runs with the driving assists `assists` switches on and
// rumbles the game controllers as `rumble` says (both off unless the player
// switched them on). Returns the program's exit code.
int RunRaceProgram(Desktop& desktop, const TrackDefinition& track, const SoundFactory& makeSound,
                   const AssistSettings& assists = {}, RumbleSettings rumble = {});

}  // namespace velo
