#pragma once

#include "audio/playback.h"
#include "audio/player_mix.h"

namespace velo {

// Speaks the menu over and over until a choice ends the launcher: a track
// (its race program started with the launch token) or goodbye. A race
// program that cannot be started is told and the menu starts again, so the
// player is never left in silence. Returns the exit code.
int MainMenu(Playback& p, PlayerMix& mix);

}  // namespace velo
