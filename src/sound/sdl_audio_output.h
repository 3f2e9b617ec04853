#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sound/device_clock.h"
#include "sound/mixer.h"

namespace velo {

// The default audio device, opened through SDL, pulling blocks from the mixer
// on SDL's audio thread and giving the mixer its clock.
class SdlAudioOutput final : public Mixer::Output {
 public:
  static constexpr int kBlockFrames = 1024;
  // Told on SDL's audio thread each time the device asks for a block, before
  // the block is mixed: the program's clock at that moment.
  using BlockNote = std::function<void(std::uint64_t clockFrame)>;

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

  // The clock to make the mixer with: the device's.
  Mixer::Clock Clock();
  // Starts pulling blocks from `mixer`, made with Clock(), and returns once
  // the device plays at its own pace.
  void Start(Mixer& mixer);

  // SDL's audio thread asks for the next `frames` frames.
  void Pull(float* out, int frames);

 private:
  explicit SdlAudioOutput(BlockNote blockNote);

  Mixer* mixer_ = nullptr;
  DeviceClock clock_;
  BlockNote blockNote_;
  std::uint32_t device_ = 0;
  bool raisedPriority_ = false;  // the device's thread's own
};

}  // namespace velo
