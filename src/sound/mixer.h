#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "sound/resampler.h"
#include "sound/sound_control.h"
#include "sound/wave_cache.h"
#include "sound/wave_file.h"

namespace velo {

// Our own mixer behind the sound control. Every buffer is a voice over shared
// sample data. Time is counted in output frames on the audio clock, and every
// start, stop and change takes effect at an exact frame, so the program's
// timing (the pause unit, IsPlaying) agrees to the frame with what is heard.
//
// Two ways to drive it:
//  - an audio device pulls blocks with Mix() from its own thread and
//    supplies the clock, which runs ahead of what has been mixed (see
//    DeviceClock);
//  - "catch-up": no thread pulls; before every call the mixer brings itself
//    up to the clock on its own, mixing (to the tap) or merely skipping the
//    frames. Offline rendering under a virtual clock and the silent output
//    clocked by the wall clock both work this way.
//
// The clock is the program's "now": a sound started now begins at that frame,
// or at the first frame not yet mixed if the mix is already past it.
//
// A program that waits for a sound's end and then acts comes back a little
// after that end, and on a busy or virtual machine now and then several
// milliseconds after it. While the frames after the end are not mixed yet,
// what it does right then takes effect at the end itself, as if it had come
// back on time: a sound played again after its end is joined to that end (so
// back-to-back pause units last exactly their length), and the sounds a race
// tick starts or stops do so on the frame its unit began, so a late wake-up
// shifts nothing the player hears. Only an end the program waited for
// counts: it asked IsPlaying or SecondsLeft of that sound while it played
// and has just learnt that it ended (within kRightAfter of the clock's time,
// which runs on while a device stalls). So a timed pause, a timer or a key
// wait after an end keeps its length: the program has not just come back
// from the end when it acts. Of several such ends the latest counts, and the
// moments given never go back. Only frames an output already has are out of
// reach. The device clock keeps kJoinFrames ahead of what the device has
// taken, so a program that comes back that soon always finds them unmixed
// (and mostly much later, until the device takes its next block); in
// catch-up mode the mix holds back that long at the end of a sound that has
// just ended.
class Mixer final : public SoundControl {
 public:
  static constexpr int kOutputRate = 44100;
  static constexpr int kOutputChannels = 2;
  // Volume, pan and stops are ramped over this many frames so they never click.
  static constexpr int kRampFrames = 64;
  // The least time a program has to play a sound again at its end and have
  // it joined there: 3 ms.
  static constexpr std::uint64_t kJoinFrames = kOutputRate * 3 / 1000;
  // How soon after learning that a sound ended the program acts "right
  // after" it, in seconds: the work of a step of the game, far shorter than
  // any wait it makes (a yield, a timed pause).
  static constexpr double kRightAfter = 0.0005;
  static constexpr std::int32_t kMinFrequency = 1;
  static constexpr std::int32_t kMaxFrequency = 200000;

  // The program's "now" on the audio clock, in output frames, and how the
  // mix keeps up with it: an output that pulls blocks itself (the audio
  // device), or catching up before every call (offline rendering under a
  // virtual clock, the silent output under the wall clock).
  // `elapsed` is the time the program lives in, in seconds: it runs on
  // while a device that has stalled holds `now` back; left empty, it is
  // `now` in seconds (clocks that never stall). `givenUp`, for a device's
  // clock: true once the device has been given up for never asking for
  // sound, from when on the mixer catches up by itself.
  struct Clock {
    Clock(std::function<std::uint64_t()> nowFrame, bool catchingUp,
          std::function<double()> elapsedSeconds = {}, std::function<bool()> deviceGivenUp = {})
        : now(std::move(nowFrame)),
          catchUp(catchingUp),
          elapsed(std::move(elapsedSeconds)),
          givenUp(std::move(deviceGivenUp)) {}
    std::function<std::uint64_t()> now;
    bool catchUp = true;
    std::function<double()> elapsed;
    std::function<bool()> givenUp;
  };
  // A clock standing at frame 0, for a mixer whose sounds are only loaded
  // and measured, never heard.
  static Clock Stopped() {
    return {[] { return std::uint64_t{0}; }, false};
  }

  // Whatever plays the mix or listens to it from a thread of its own (the
  // audio device, a recorder). The mixer owns it and destroys it before
  // anything else, so no callback can reach a voice that is gone.
  class Output {
   public:
    virtual ~Output() = default;
  };
  // Receives every mixed block, stereo interleaved, in the thread that mixed.
  using Tap = std::function<void(const float* stereo, int frames)>;

  // Sounds are loaded from `folder`.
  Mixer(std::filesystem::path folder, Clock clock);
  ~Mixer() override;
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // In catch-up mode frames are only mixed when someone listens: a tap, or
  // this flag. Fast simulations leave both off.
  void SetRenderWhenCatchingUp(bool render);
  void SetTap(Tap tap);
  // From the thread that owns the mixer, never from the output's own.
  void SetOutput(std::unique_ptr<Output> output);

  // Mixes the next `frames` frames into `out` (stereo, interleaved,
  // overwritten). For the audio device's thread.
  void Mix(float* out, int frames);

  // The first frame not yet mixed.
  std::uint64_t NextMixFrame();

  // SoundControl
  BufferId LoadWave(const std::string& fileName) override;
  void PlayOnce(BufferId id) override;
  void PlayLooping(BufferId id) override;
  void StopBuffer(BufferId id) override;
  void StopAll() override;
  bool IsPlaying(BufferId id) override;
  double SecondsLeft(BufferId id) override;
  void SetVolume(BufferId id, std::int32_t volume) override;
  void SetFrequency(BufferId id, std::int32_t hertz) override;
  void SetPan(BufferId id, std::int32_t pan) override;
  std::int64_t DurationMs(BufferId id) override;
  std::int64_t SampleCount(BufferId id) override;
  std::int64_t ByteCount(BufferId id) override;
  std::int64_t BitsPerSample(BufferId id) override;
  std::int64_t ChannelCount(BufferId id) override;

 private:
  struct Voice;
  struct Tail;

  Voice* Find(BufferId id);
  std::shared_ptr<const WaveData> WaveOf(BufferId id);
  // Brings the mix up to the clock in catch-up mode and returns the clock.
  std::uint64_t SyncLocked();
  // The frame from which what the program does now takes effect.
  std::uint64_t MomentLocked(std::uint64_t now);
  double ElapsedLocked(std::uint64_t now) const;
  // The program asked whether a voice is still playing: notes that it waits
  // for it, or the moment it learnt that it ended.
  void NoteAskedLocked(Voice& voice, std::uint64_t now);
  void MixLocked(float* out, int frames);
  void SkipLocked(std::uint64_t to);
  void RetireLocked(std::uint64_t mixedTo);
  bool AudibleAt(const Voice& voice, std::uint64_t frame) const;
  std::uint64_t PositionAt(const Voice& voice, std::uint64_t frame) const;
  std::uint64_t Rebase(Voice& voice, std::uint64_t frame);
  void Activate(BufferId id, Voice& voice);
  void Release(Voice& voice, std::uint64_t until);
  void StopLocked(Voice& voice, std::uint64_t now);
  void FadeInOverOwnTail(Voice& voice, std::uint64_t start);
  void SetLevel(BufferId id, std::int32_t Voice::*level, std::int32_t value);
  static void SettleGains(Voice& voice);
  static void UpdateTargets(Voice& voice);
  // Renders `frames` frames of a wave from source `position` on and adds
  // them to `out` (stereo), frame f weighted by the two gains `gains(f)`.
  template <typename Gains>
  void AddRendered(const WaveData& wave, bool looping, std::uint64_t position, std::uint64_t step,
                   int frames, float* out, Gains gains);

  std::mutex lock_;
  WaveCache cache_;
  Clock clock_;
  bool renderWhenCatchingUp_ = false;
  Tap tap_;
  std::uint64_t nextMixFrame_ = 0;
  std::uint64_t lastClock_ = 0;
  std::uint64_t lastMoment_ = 0;
  std::vector<std::unique_ptr<Voice>> voices_;  // BufferId n is voices_[n - 1]
  std::vector<BufferId> active_;                // voices that may sound
  std::vector<Tail> tails_;                     // stopped voices fading out
  Resampler resampler_;
  std::vector<float> scratch_;
  std::vector<float> catchUpBuffer_;
  std::unique_ptr<Output> output_;
};

}  // namespace velo
