#pragma once

#include <string_view>

namespace velo {

// Eight lowercase letters that the game's programs put on each other's
// command lines: a race program runs only when the launcher started it, and
// the launcher knows from it that a race program handed back to it.
inline constexpr std::string_view kLaunchToken = "qzvelrak";

// The program the player starts, and every race program hands back to.
inline constexpr std::string_view kLauncherProgram = "velo7";

// Whether the token occurs anywhere in the command line, in any letter case.
bool HasLaunchToken(std::string_view commandLine);

}  // namespace velo
