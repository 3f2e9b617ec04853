#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "sound/sound_control.h"

namespace velo {

// The sound control of a real run: our mixer playing through the audio
// device, or through a silent output clocked by the wall clock when there is
// no device. When the environment variable VELO7_RECORD names a folder, the
// mixed output is also written there as a wave file, one per sound control.
// `onBlock` is called from the device's thread each time the device has
// taken a block and the clock has moved (the desktop's Wake, so a program
// sleeping until a sound's end looks at the clock again).
std::unique_ptr<SoundControl> OpenDeviceSound(const std::filesystem::path& folder,
                                              const std::string& programName,
                                              std::function<void()> onBlock = {});

}  // namespace velo
