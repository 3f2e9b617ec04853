#include "sound/device_sound.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "sound/mixer.h"
#include "sound/sdl_audio_output.h"
#include "sound/silent_output.h"
#include "sound/wave_recorder.h"

namespace velo {
namespace {

// What plays the mix (the audio device, or the silent output) and what
// records it, torn down in the one safe order when the mixer goes.
class RunOutput final : public Mixer::Output {
 public:
  RunOutput(Mixer& mixer, std::unique_ptr<Mixer::Output> player,
            std::unique_ptr<WaveRecorder> recorder)
      : mixer_(mixer), player_(std::move(player)), recorder_(std::move(recorder)) {}

  ~RunOutput() override {
    player_.reset();  // no block is mixed after this
    mixer_.SetTap(nullptr);
    recorder_.reset();  // writes out what is queued and closes the file
  }
  RunOutput(const RunOutput&) = delete;
  RunOutput& operator=(const RunOutput&) = delete;

 private:
  Mixer& mixer_;
  std::unique_ptr<Mixer::Output> player_;
  std::unique_ptr<WaveRecorder> recorder_;
};

std::unique_ptr<WaveRecorder> RecorderIfAsked(const std::string& programName) {
  const char* where = std::getenv("VELO7_RECORD");
  if (where == nullptr || *where == '\0') return nullptr;
  return WaveRecorder::ForRun(where, programName);
}

// The device's clock, telling the player once when the device is given up
// for never asking for sound that the game goes on without it, and once
// when it asks after all.
Mixer::Clock TellingWhenGivenUp(Mixer::Clock clock, const std::string& programName,
                                const std::string& driver) {
  if (!clock.givenUp) return clock;
  clock.givenUp = [givenUp = std::move(clock.givenUp), programName, driver, told = false,
                   toldBack = false]() mutable {
    const bool now = givenUp();
    if (now && !told) {
      told = true;
      std::fprintf(stderr,
                   "%s: the audio device (driver %s) opened but never asked for sound; running "
                   "without sound until it does\n",
                   programName.c_str(), driver.c_str());
    } else if (!now && told && !toldBack) {
      toldBack = true;
      std::fprintf(stderr, "%s: the audio device (driver %s) now asks for sound; playing through it\n",
                   programName.c_str(), driver.c_str());
    }
    return now;
  };
  return clock;
}

}  // namespace

std::unique_ptr<SoundControl> OpenDeviceSound(const std::filesystem::path& folder,
                                              const std::string& programName,
                                              std::function<void()> onBlock, DeviceOpener open) {
  auto recorder = RecorderIfAsked(programName);
  AudioDevice::BlockNote blockNote;
  if (recorder || onBlock) {
    blockNote = [to = recorder.get(), onBlock = std::move(onBlock)](std::uint64_t clock) {
      if (to) to->NoteBlock(clock);
      if (onBlock) onBlock();
    };
  }
  std::string why;
  std::unique_ptr<AudioDevice> device =
      open ? open(programName, why, std::move(blockNote))
           : SdlAudioOutput::Open(programName, why, std::move(blockNote));
  if (!device) {
    std::fprintf(stderr, "%s: no audio device (%s); running without sound\n", programName.c_str(),
                 why.c_str());
  }
  auto mixer = std::make_unique<Mixer>(
      folder, device ? TellingWhenGivenUp(device->Clock(), programName, device->Driver())
                     : SilentOutput::WallClock());
  // Set before the device starts, so its first block is recorded too.
  if (recorder) {
    mixer->SetTap(
        [to = recorder.get()](const float* stereo, int frames) { to->Write(stereo, frames); });
  }
  std::unique_ptr<Mixer::Output> player;
  if (device) {
    device->Start(*mixer);
    player = std::move(device);
  } else {
    player = std::make_unique<SilentOutput>(*mixer);
  }
  mixer->SetOutput(std::make_unique<RunOutput>(*mixer, std::move(player), std::move(recorder)));
  return mixer;
}

}  // namespace velo
