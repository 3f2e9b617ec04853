#include "sim/sound_pack.h"

#include <cstdlib>
#include <system_error>

namespace velo {

std::filesystem::path DeliveredSoundsFolder() {
  const char* source = std::getenv("VELO7_SOURCE_DIR");
  return std::filesystem::path(source ? source : VELO7_BUILT_FROM) / "sounds";
}

int LinkSoundPack(const std::filesystem::path& folder) {
  int linked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(DeliveredSoundsFolder())) {
    if (entry.path().extension() != ".wav") continue;
    const auto target = folder / entry.path().filename();
    std::error_code error;
    std::filesystem::create_symlink(std::filesystem::absolute(entry.path()), target, error);
    // Windows lets only administrators make symbolic links: a copy then. Not
    // a hard link: a test that removes one link of a file other running tests
    // have open through theirs has been seen to spoil those under Wine.
    if (error) std::filesystem::copy_file(entry.path(), target, error);
    if (!error) ++linked;
  }
  return linked;
}

}  // namespace velo
