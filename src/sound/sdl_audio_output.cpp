#include "sound/sdl_audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <thread>
#include <utility>

#include "desktop/process.h"

namespace velo {
namespace {

std::int64_t MonotonicNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Callback(void* output, Uint8* stream, int bytes) {
  static_cast<SdlAudioOutput*>(output)->Pull(
      reinterpret_cast<float*>(stream),
      bytes / static_cast<int>(sizeof(float) * Mixer::kOutputChannels));
}

}  // namespace

SdlAudioOutput::SdlAudioOutput(BlockNote blockNote)
    : clock_(Mixer::kOutputRate, static_cast<int>(Mixer::kJoinFrames)),
      blockNote_(std::move(blockNote)) {}

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(const std::string& programName,
                                                     std::string& why, BlockNote blockNote) {
  // The name a sound server shows for the stream, unless the player set one.
  SDL_SetHintWithPriority(SDL_HINT_AUDIO_DEVICE_APP_NAME, programName.c_str(), SDL_HINT_DEFAULT);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput(std::move(blockNote)));
  SDL_AudioSpec want{};
  want.freq = Mixer::kOutputRate;
  want.format = AUDIO_F32SYS;
  want.channels = Mixer::kOutputChannels;
  want.samples = kBlockFrames;
  want.callback = Callback;
  want.userdata = output.get();
  SDL_AudioSpec have{};
  output->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (output->device_ == 0) {
    why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return output;
}

Mixer::Clock SdlAudioOutput::Clock() {
  return {[this] {
            const std::int64_t now = MonotonicNanoseconds();
            // The device plays from the program's first use of the clock,
            // just before its first sound: that sound is in the first block
            // the device takes, not behind blocks of silence it took while
            // the program was still starting. Paused, SDL never calls the
            // callback, so taking its lock here cannot wait on the mixer's.
            if (!playing_) {
              playing_ = true;
              clock_.Begin(now);
              SDL_PauseAudioDevice(device_, 0);
            }
            return clock_.FrameAt(now);
          },
          false, [] { return static_cast<double>(MonotonicNanoseconds()) * 1e-9; },
          [this] { return clock_.GivenUp(); }};
}

std::string SdlAudioOutput::Driver() const {
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver != nullptr ? driver : "unknown";
}

void SdlAudioOutput::Start(Mixer& mixer) {
  mixer_ = &mixer;
}

SdlAudioOutput::~SdlAudioOutput() {
  if (device_ == 0) return;  // never opened; Open has cleaned up
  // The program's clock runs ahead of what the device has taken; let the
  // device take up to it, so the end of the last sound the program waited
  // for is not cut off. A stalled device is not waited for long, one given
  // up not at all.
  if (!clock_.GivenUp()) {
    const std::uint64_t heardByProgram = clock_.FrameAt(MonotonicNanoseconds());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    while (clock_.Handed() < heardByProgram && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Pull(float* out, int frames) {
  if (!raisedPriority_) {
    raisedPriority_ = true;
    // SDL gives its audio thread the highest priority it can get without
    // real time; busy programs at the ordinary priority still hold such a
    // thread up now and then, long enough for the sound server to run dry.
    RaiseThreadToRealTime();
  }
  const std::int64_t now = MonotonicNanoseconds();
  clock_.BlockRequested(now, frames);
  if (blockNote_) blockNote_(clock_.FrameAt(now));
  mixer_->Mix(out, frames);
}

}  // namespace velo
