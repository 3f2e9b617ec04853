#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "audio/playback.h"
#include "desktop/chance.h"
#include "desktop/desktop.h"
#include "sound/sound_control.h"

namespace velo {

// The window's one line of text.
inline constexpr char kLauncherTitle[] = " Velo 7     By Tobe Verrin ";

// The whole launcher: start-up, title sequence and main menu, until a race
// program is started, the player says goodbye or a sound file is found
// wrong. Returns the exit code.
int RunLauncher(Desktop& desktop, const SoundFactory& makeSound);

// Tells, once, when settings and records cannot be kept in the game folder:
// where they are kept instead, or that they cannot be kept at all.
void TellWhereSettingsAreKept(Desktop& desktop);

// From the title line to the threshold of the main menu: the speech rate, the
// title sequence with the sound-file verification in four stretches between
// its sounds, and the speaker check when the speaker file asks for it. After
// a race (`returnedFromRace`) the title sounds and their pauses are left out,
// nothing else. Returns false at the first sound file that is not the
// delivered one; from then on nothing may be played, written or started.
bool LauncherStartUp(Playback& p, bool returnedFromRace);

// One of the four title jingles, "title1" to "title4", each equally likely.
std::string DrawTitleSound(Chance& chance);

// For players and maintainers: compares every sound file the launcher
// verifies, in `folder`, with the delivered figures. Writes one line per
// differing figure (expected and found) and returns 1, or writes
// "all N sound files match" and returns 0. Needs neither a window nor an
// audio device, so it also runs where the game itself cannot.
int CheckSoundFiles(const std::filesystem::path& folder, std::ostream& out);

}  // namespace velo
