#pragma once

#include <functional>
#include <map>
#include <string>

#include "desktop/desktop.h"
#include "race/assist_settings.h"
#include "sound/sound_control.h"

namespace velo::sim {

// What a program's main() runs once it has its desktop and sound: the
// launcher's or a race program's whole run, returning the exit code.
using ProgramMain = std::function<int(Desktop&, const SoundFactory&)>;

// The six programs of the game by the names they start each other with; the
// race programs race with the driving assists `assists` switches on.
std::map<std::string, ProgramMain> GamePrograms(const AssistSettings& assists = {});

}  // namespace velo::sim
