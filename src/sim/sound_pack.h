#pragma once

#include <filesystem>

namespace velo {

// The delivered sounds: $VELO7_SOURCE_DIR/sounds, else the sounds of the
// source tree this was built from.
std::filesystem::path DeliveredSoundsFolder();

// Makes the delivered sounds appear in `folder` (symbolic links, so a whole
// pack costs nothing). Returns how many were linked.
int LinkSoundPack(const std::filesystem::path& folder);

}  // namespace velo
