#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sound/audio_device.h"
#include "sound/device_clock.h"
#include "sound/mixer.h"

namespace velo {

// The default audio device, opened through SDL, pulling blocks from the mixer
// on SDL's audio thread and giving the mixer its clock.
class SdlAudioOutput final : public AudioDevice {
 public:
  static constexpr int kBlockFrames = 1024;

  // Opens the device for 44100 Hz float stereo in 1024-frame blocks, not yet
  // playing. A device that wants another rate or format gets it converted
  // by SDL, so the mixer's frames stay 44100 a second. Null, with the reason
  // in `why`, when there is no device to open.
  static std::unique_ptr<SdlAudioOutput> Open(const std::string& programName, std::string& why,
                                              BlockNote blockNote = {});
  // Closes the device; once this returns no callback runs any more.
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  Mixer::Clock Clock() override;
  void Start(Mixer& mixer) override;
  std::string Driver() const override;

  // SDL's audio thread asks for the next `frames` frames.
  void Pull(float* out, int frames);

 private:
  explicit SdlAudioOutput(BlockNote blockNote);

  Mixer* mixer_ = nullptr;
  DeviceClock clock_;
  BlockNote blockNote_;
  std::uint32_t device_ = 0;
  bool raisedPriority_ = false;  // the device's thread's own
  bool playing_ = false;         // the program's thread's own
};

}  // namespace velo
