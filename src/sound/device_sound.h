#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "sound/audio_device.h"
#include "sound/sound_control.h"

namespace velo {

// The sound control of a real run: our mixer playing through the audio
// device, or through a silent output clocked by the wall clock when there is
// no device. A device that opens but never asks for sound is given up and
// the game goes on, silent, on the wall clock (said once on standard error,
// with the driver's name). When the environment variable VELO7_RECORD names
// a folder, the mixed output is also written there as a wave file, one per
// sound control.
// `onBlock` is called from the device's thread each time the device has
// taken a block and the clock has moved (the desktop's Wake, so a program
// sleeping until a sound's end looks at the clock again).
// `open` opens the device (SDL's when empty): null, with the reason in
// `why`, when there is none.
using DeviceOpener = std::function<std::unique_ptr<AudioDevice>(
    const std::string& programName, std::string& why, AudioDevice::BlockNote blockNote)>;
std::unique_ptr<SoundControl> OpenDeviceSound(const std::filesystem::path& folder,
                                              const std::string& programName,
                                              std::function<void()> onBlock = {},
                                              DeviceOpener open = {});

}  // namespace velo
