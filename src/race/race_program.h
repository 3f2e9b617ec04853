#pragma once

#include <optional>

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
// check. Every race runs with the driving assists and the controllers'
// rumble that the options file switches on (both off unless the player
// switched them on); `assists` and `rumble`, when given, are used instead.
// Returns the program's exit code.
int RunRaceProgram(Desktop& desktop, const TrackDefinition& track, const SoundFactory& makeSound,
                   std::optional<AssistSettings> assists = std::nullopt,
                   std::optional<RumbleSettings> rumble = std::nullopt);

}  // namespace velo
