#include "audio/device_sound.h"

#include <cstdio>
#include <cstdlib>

#include "audio/mixer.h"
#include "audio/run_recording.h"
#include "audio/sdl_audio_output.h"

namespace velo {
namespace {

// The audio device (or nothing, when there is none) and the recorder, torn
// down in the one safe order when the mixer goes.
class RunOutput final : public Mixer::Output {
 public:
  RunOutput(Mixer& mixer, std::unique_ptr<SdlAudioOutput> device,
            std::unique_ptr<WaveRecorder> recorder)
      : mixer_(mixer), device_(std::move(device)), recorder_(std::move(recorder)) {}

  ~RunOutput() override {
    if (device_) {
      device_.reset();  // no block is mixed after this
    } else if (recorder_) {
      mixer_.NextMixFrame();  // the silent output renders up to now
    }
    mixer_.SetTap(nullptr);
    recorder_.reset();  // writes out what is queued and closes the file
  }

 private:
  Mixer& mixer_;
  std::unique_ptr<SdlAudioOutput> device_;
  std::unique_ptr<WaveRecorder> recorder_;
};

}  // namespace

std::unique_ptr<SoundControl> OpenDeviceSound(const std::filesystem::path& folder,
                                              const std::string& programName,
                                              std::function<void()> onBlock) {
  auto mixer = std::make_unique<Mixer>(folder);
  std::unique_ptr<WaveRecorder> recorder;
  if (const char* where = std::getenv("VELO7_RECORD"); where != nullptr && *where != '\0') {
    recorder = StartRunRecording(where, programName);
  }
  // Set before the device starts, so its first block is recorded too.
  if (recorder) {
    mixer->SetTap(
        [to = recorder.get()](const float* stereo, int frames) { to->Write(stereo, frames); });
  }
  SdlAudioOutput::BlockNote blockNote;
  if (recorder || onBlock) {
    blockNote = [to = recorder.get(), onBlock = std::move(onBlock)](std::uint64_t clock) {
      if (to) to->NoteBlock(clock);
      if (onBlock) onBlock();
    };
  }
  std::string why;
  auto device = SdlAudioOutput::Open(*mixer, programName, why, std::move(blockNote));
  if (!device) {
    // The mixer keeps its silent output clocked by the wall clock: the game
    // runs at its own pace, unheard.
    std::fprintf(stderr, "%s: no audio device (%s); running without sound\n", programName.c_str(),
                 why.c_str());
  }
  mixer->SetOutput(std::make_unique<RunOutput>(*mixer, std::move(device), std::move(recorder)));
  return mixer;
}

}  // namespace velo
