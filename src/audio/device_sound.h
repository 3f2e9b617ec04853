#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "audio/sound_control.h"

namespace velo {

// The sound control of a real run: our mixer playing through the audio
// device, or through a silent output clocked by the wall clock when there is
// no device. When the environment variable VELO7_RECORD names a folder, the
// mixed output is also written there as a wave file, one per program run.
std::unique_ptr<SoundControl> OpenDeviceSound(const std::filesystem::path& folder,
                                              const std::string& programName);

}  // namespace velo
