#pragma once

#include "audio/playback.h"

namespace velo {

// The window's one line of text.
inline constexpr char kLauncherTitle[] = " Velo 7     By Tobe Verrin ";

// From the title line to the threshold of the main menu: the speech rate, the
// title sequence with the sound-file verification in four stretches between
// its sounds, and the speaker check when the speaker file asks for it. After
// a race (`returnedFromRace`) the title sounds and their pauses are left out,
// nothing else. Returns false at the first sound file that is not the
// delivered one; from then on nothing may be played, written or started.
bool LauncherStartUp(Playback& p, bool returnedFromRace);

}  // namespace velo
