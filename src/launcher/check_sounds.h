#pragma once

#include <filesystem>
#include <iosfwd>

namespace velo {

// For players and maintainers: compares every sound file the launcher
// verifies, in `folder`, with the delivered figures. Writes one line per
// differing figure (expected and found) and returns 1, or writes
// "all N sound files match" and returns 0. Needs neither a window nor an
// audio device, so it also runs where the game itself cannot.
int CheckSoundFiles(const std::filesystem::path& folder, std::ostream& out);

}  // namespace velo
