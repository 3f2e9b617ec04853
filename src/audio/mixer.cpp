/*
 * Mixes loaded waves into one interleaved stereo stream and answers timing questions from the same
 * frame count. Calls that start, stop or change a sound take lock_, let SyncLocked catch up with
 * the clock, and then apply the change from nextMixFrame_ on. In catch-up mode SyncLocked itself
 * moves that frame, by MixLocked or SkipLocked; otherwise only Mix does, and the clock tells how
 * much of the mix has been heard. Voices stay in voices_ for the mixer's life, while active_ lists
 * those that may need mixing and tails_ holds short fade-outs.
 */
#include "audio/mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>


namespace velo {
namespace {

// Positions times steps outgrow 64 bits after hours of play.
__extension__ typedef unsigned __int128 Wide;

// How far a position moves per output frame, in fixed point where kPositionOne is one sample
// frame. A wave at half of kOutputRate gets a step of kPositionOne / 2.
std::uint64_t StepFor(std::int32_t hertz) {
  // Rounded once here; the same step then drives both the timing and the
  // rendering, so they cannot disagree.
  return static_cast<std::uint64_t>(std::llround(static_cast<double>(hertz) *
                                                 static_cast<double>(kPositionOne) /
                                                 Mixer::kOutputRate));
}

// Rounds up without forming a + b - 1, which could overflow: 10 / 4 gives 2 + 1 = 3.
std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) { return a / b + (a % b != 0); }

// Turns hundredths of a decibel into an amplitude factor: -600 (6 dB down) gives 10^-0.3, about
// 0.5.
float DecibelGain(std::int32_t hundredths) {
  return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

}  // namespace

// One loaded sound and its playback. While it plays, no running position is stored: PositionAt
// works it out from startFrame, startPos and step, so these must change together.
struct Mixer::Voice {
  enum class State { kIdle, kOnce, kLooping };
  std::shared_ptr<const WaveData> wave;
  std::string name;
  State state = State::kIdle;
  std::uint64_t step = 0;
  std::uint64_t startFrame = 0;  // output frame at which the position is startPos
  std::uint64_t startPos = 0;
  std::uint64_t endFrame = 0;  // played once: the first frame after its end
  // Where StopLocked cut the sound off; PlayLooping starts from here when the voice is not
  // sounding.
  std::uint64_t resumePos = 0;
  std::int32_t volume = 0;
  std::int32_t pan = 0;
  // The gains asked for by volume and pan; the mix moves towards them over kRampFrames.
  float targetLeft = 1.0f;
  float targetRight = 1.0f;
  // True while the voice's id is in active_, which keeps it from being listed, and so mixed,
  // twice.
  bool active = false;
  // Owned by whoever mixes.
  bool gainsSet = false;
  // The gains in use at the current frame, which lag behind the targets during a ramp.
  float gainLeft = 0.0f, gainRight = 0.0f;
  float rampToLeft = 0.0f, rampToRight = 0.0f;
  float rampStepLeft = 0.0f, rampStepRight = 0.0f;
  // Output frames still to go in the ramp, for both channels.
  int rampLeft = 0;
};

// A fade-out cut loose from its voice. It has its own copies of position, step and gains, so the
// voice can restart at once while the old sound dies away.
struct Mixer::Tail {
  std::shared_ptr<const WaveData> wave;
  bool looping = false;
  std::uint64_t position = 0;
  std::uint64_t step = 0;
  float gainLeft = 0.0f, gainRight = 0.0f;
  int remaining = kRampFrames;
};

Mixer::Mixer(std::filesystem::path folder) : cache_(std::move(folder)) {
  const auto origin = std::chrono::steady_clock::now();
  clock_ = [origin] {
    const auto elapsed = std::chrono::steady_clock::now() - origin;
    // Multiplies before dividing, so no part of a frame is lost, and does it in 128 bits to leave
    // room for the product.
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() *
        static_cast<Wide>(kOutputRate) / 1'000'000'000);
  };
}

Mixer::~Mixer() = default;

void Mixer::SetClock(Clock clock, bool catchUp) {
  std::lock_guard guard(lock_);
  clock_ = std::move(clock);
  catchUp_ = catchUp;
  // The new clock may count from a lower value, so the floor that SyncLocked keeps starts over.
  lastClock_ = 0;
}

void Mixer::SetRenderWhenCatchingUp(bool render) {
  std::lock_guard guard(lock_);
  renderWhenCatchingUp_ = render;
}

void Mixer::SetTap(Tap tap) {
  std::lock_guard guard(lock_);
  tap_ = std::move(tap);
}

std::uint64_t Mixer::NextMixFrame() {
  std::lock_guard guard(lock_);
  // In catch-up mode this mixes or skips up to the clock, which is how RunOutput's destructor
  // completes a recording made without a device.
  SyncLocked();
  return nextMixFrame_;
}

std::string Mixer::BufferName(BufferId id) {
  std::lock_guard guard(lock_);
  const Voice* voice = Find(id);
  return voice ? voice->name : std::string();
}

// Ids are indexes counted from 1, so 0, negative and unknown ids give null.
Mixer::Voice* Mixer::Find(BufferId id) {
  if (id < 1 || static_cast<std::size_t>(id) > voices_.size()) return nullptr;
  return voices_[static_cast<std::size_t>(id) - 1].get();
}

// Brings the mixer up to its clock and returns the frame that counts as now. The caller must hold
// lock_.
std::uint64_t Mixer::SyncLocked() {
  const std::uint64_t clock = clock_();
  std::uint64_t now;
  if (catchUp_) {
    if (clock > nextMixFrame_) {
      // Samples are needed only if something receives them; otherwise the frames are skipped.
      if (tap_ || renderWhenCatchingUp_) {
        constexpr int kBlock = 1024;
        catchUpBuffer_.resize(kBlock * kOutputChannels);
        while (nextMixFrame_ < clock) {
          // A lag of 2500 frames is mixed as 1024, 1024 and 452.
          const int frames = static_cast<int>(std::min<std::uint64_t>(kBlock, clock - nextMixFrame_));
          MixLocked(catchUpBuffer_.data(), frames);
        }
      } else {
        SkipLocked(clock);
      }
    }
    now = nextMixFrame_;
  } else {
    // The device's clock runs between blocks; what has been mixed is ahead
    // of what has been heard, never behind.
    now = std::min(clock, nextMixFrame_);
  }
  // Time never runs backwards for callers, even if the clock reports a smaller value than before.
  now = std::max(now, lastClock_);
  lastClock_ = now;
  return now;
}

// The fixed-point position in the wave at an output frame; frames before startFrame count as
// startFrame. Loops wrap at the wave's length, and other positions stop at the 64-bit limit
// instead of wrapping.
std::uint64_t Mixer::PositionAt(const Voice& voice, std::uint64_t frame) const {
  const std::uint64_t frames = frame > voice.startFrame ? frame - voice.startFrame : 0;
  const Wide moved = static_cast<Wide>(frames) * voice.step;
  Wide position = moved + voice.startPos;
  if (voice.state == Voice::State::kLooping && voice.wave->frames > 0) {
    position %= static_cast<Wide>(voice.wave->frames) << kPositionFractionBits;
  }
  const Wide limit = ~std::uint64_t{0};
  return static_cast<std::uint64_t>(position > limit ? limit : position);
}

bool Mixer::AudibleAt(const Voice& voice, std::uint64_t frame) const {
  switch (voice.state) {
    case Voice::State::kLooping:
      return true;
    case Voice::State::kOnce:
      // endFrame is exclusive: a sound with endFrame 500 is last heard in frame 499.
      return frame < voice.endFrame;
    case Voice::State::kIdle:
      return false;
  }
  return false;
}

// Makes `frame` the voice's new origin, so a change of step applies from it on.
void Mixer::Rebase(Voice& voice, std::uint64_t frame) {
  // This must come before startFrame changes, because PositionAt reads both.
  voice.startPos = PositionAt(voice, frame);
  voice.startFrame = frame;
}

void Mixer::Activate(BufferId id, Voice& voice) {
  if (!voice.active) {
    voice.active = true;
    active_.push_back(id);
  }
}

// Hands what the voice is still playing at `frame` to a short fade-out, so a
// stop or a restart does not click.
void Mixer::Release(Voice& voice, std::uint64_t frame) {
  // Without gainsSet nothing has been mixed since the start, so there is no sound to fade.
  if (!voice.gainsSet || voice.wave->silent || !AudibleAt(voice, frame)) return;
  if (voice.gainLeft == 0.0f && voice.gainRight == 0.0f) return;
  tails_.push_back(Tail{voice.wave, voice.state == Voice::State::kLooping,
                        PositionAt(voice, frame), voice.step, voice.gainLeft, voice.gainRight,
                        kRampFrames});
}

void Mixer::StopLocked(Voice& voice, std::uint64_t frame) {
  if (!AudibleAt(voice, frame)) {
    // A sound that ended by itself stays "once": it may be joined to its end.
    if (voice.state == Voice::State::kLooping) voice.state = Voice::State::kIdle;
    return;
  }
  // Release and PositionAt both read the state, so it turns idle only after them.
  Release(voice, frame);
  voice.resumePos = PositionAt(voice, frame);
  voice.state = Voice::State::kIdle;
  voice.gainsSet = false;
}

void Mixer::UpdateTargets(Voice& voice) {
  const std::int32_t volume = std::clamp(voice.volume, -10000, 0);
  // Volumes above 0 were clamped to full level, and the bottom of the scale is made exactly zero
  // so the mix can skip the voice.
  const float gain = volume <= -9999 ? 0.0f : DecibelGain(volume);
  const std::int32_t pan = std::clamp(voice.pan, -10000, 10000);
  // Pan only ever takes away from the far side; the near side stays at full.
  auto farSide = [](std::int32_t amount) {
    return amount >= 9999 ? 0.0f : DecibelGain(-amount);
  };
  // A pan of 1000 leaves the right at full and lowers the left by 10 dB, to about 0.32.
  voice.targetLeft = gain * (pan > 0 ? farSide(pan) : 1.0f);
  voice.targetRight = gain * (pan < 0 ? farSide(-pan) : 1.0f);
}

BufferId Mixer::LoadWave(const std::string& fileName) {
  std::lock_guard guard(lock_);
  auto voice = std::make_unique<Voice>();
  voice->wave = cache_.Load(fileName);
  voice->name = fileName;
  // Without a usable sample rate, the wave moves one sample frame per output frame.
  voice->step = StepFor(voice->wave->sampleRate > 0 ? voice->wave->sampleRate : kOutputRate);
  UpdateTargets(*voice);
  voices_.push_back(std::move(voice));
  // The size after the push is the new voice's id, so the first is 1.
  return static_cast<BufferId>(voices_.size());
}

void Mixer::PlayOnce(BufferId id) {
  std::lock_guard guard(lock_);
  const std::uint64_t clock = SyncLocked();
  Voice* voice = Find(id);
  if (!voice) return;
  std::uint64_t start = nextMixFrame_;
  // A sound that ended no more than kJoinFrames ago is joined to its own end, so repeats keep time
  // despite a slightly late call.
  const bool justEnded = voice->state == Voice::State::kOnce && voice->endFrame <= clock &&
                         clock - voice->endFrame <= kJoinFrames;
  if (justEnded) {
    // The start may lie before nextMixFrame_; MixLocked then enters the wave that many frames in.
    // The gains carry on from the previous play.
    start = voice->endFrame;
  } else {
    Release(*voice, nextMixFrame_);
    // The new play takes its target gains at once, while the old one fades as a tail.
    voice->gainsSet = false;
  }
  voice->state = Voice::State::kOnce;
  voice->startFrame = start;
  voice->startPos = 0;
  const std::uint64_t length = static_cast<std::uint64_t>(voice->wave->frames)
                               << kPositionFractionBits;
  // Rounded up so a partly used last frame still sounds; a step of 0 ends at once rather than
  // dividing by zero.
  voice->endFrame = start + (voice->step == 0 ? 0 : CeilDiv(length, voice->step));
  Activate(id, *voice);
}

void Mixer::PlayLooping(BufferId id) {
  std::lock_guard guard(lock_);
  SyncLocked();
  Voice* voice = Find(id);
  // A sound that is already looping carries on undisturbed.
  if (!voice || voice->state == Voice::State::kLooping) return;
  if (AudibleAt(*voice, nextMixFrame_)) {
    // A sound still playing once becomes a loop from its present position, without a break.
    Rebase(*voice, nextMixFrame_);
  } else {
    voice->startFrame = nextMixFrame_;
    voice->startPos = voice->resumePos;
    voice->gainsSet = false;
  }
  voice->state = Voice::State::kLooping;
  Activate(id, *voice);
}

void Mixer::StopBuffer(BufferId id) {
  std::lock_guard guard(lock_);
  SyncLocked();
  if (Voice* voice = Find(id)) StopLocked(*voice, nextMixFrame_);
}

void Mixer::StopAll() {
  std::lock_guard guard(lock_);
  SyncLocked();
  // StopLocked does not touch active_, so walking it here is sound; the next mix or skip drops the
  // idle ids.
  for (BufferId id : active_) StopLocked(*Find(id), nextMixFrame_);
}

bool Mixer::IsPlaying(BufferId id) {
  std::lock_guard guard(lock_);
  const std::uint64_t clock = SyncLocked();
  const Voice* voice = Find(id);
  // Measured against the clock, not nextMixFrame_, so a sound that is fully mixed but not yet
  // heard to its end still counts as playing.
  return voice && AudibleAt(*voice, clock);
}

void Mixer::SetVolume(BufferId id, std::int32_t volume) {
  std::lock_guard guard(lock_);
  // In catch-up mode this first mixes the frames before the call at the old level. The new one is
  // reached by a ramp in MixLocked.
  SyncLocked();
  if (Voice* voice = Find(id)) {
    voice->volume = volume;
    UpdateTargets(*voice);
  }
}

void Mixer::SetPan(BufferId id, std::int32_t pan) {
  std::lock_guard guard(lock_);
  SyncLocked();
  if (Voice* voice = Find(id)) {
    voice->pan = pan;
    UpdateTargets(*voice);
  }
}

void Mixer::SetFrequency(BufferId id, std::int32_t hertz) {
  std::lock_guard guard(lock_);
  SyncLocked();
  Voice* voice = Find(id);
  if (!voice) return;
  const std::uint64_t step = StepFor(std::clamp(hertz, kMinFrequency, kMaxFrequency));
  if (AudibleAt(*voice, nextMixFrame_)) {
    // What has been played so far must be fixed at the old step before the new one is set.
    Rebase(*voice, nextMixFrame_);
    voice->step = step;
    if (voice->state == Voice::State::kOnce) {
      const std::uint64_t length = static_cast<std::uint64_t>(voice->wave->frames)
                                   << kPositionFractionBits;
      const std::uint64_t left = length > voice->startPos ? length - voice->startPos : 0;
      // The end moves with the step: with 600 sample frames left and a step of two per output
      // frame, it lies 300 frames ahead.
      voice->endFrame = nextMixFrame_ + CeilDiv(left, step);
    }
  } else {
    voice->step = step;
  }
}

std::int64_t Mixer::DurationMs(BufferId id) {
  std::lock_guard guard(lock_);
  const Voice* voice = Find(id);
  return voice ? voice->wave->durationMs : 0;
}
std::int64_t Mixer::SampleCount(BufferId id) {
  std::lock_guard guard(lock_);
  const Voice* voice = Find(id);
  return voice ? voice->wave->frames : 0;
}
std::int64_t Mixer::ByteCount(BufferId id) {
  std::lock_guard guard(lock_);
  const Voice* voice = Find(id);
  return voice ? voice->wave->dataBytes : 0;
}
std::int64_t Mixer::BitsPerSample(BufferId id) {
  std::lock_guard guard(lock_);
  const Voice* voice = Find(id);
  return voice ? voice->wave->bitsPerSample : 0;
}
std::int64_t Mixer::ChannelCount(BufferId id) {
  std::lock_guard guard(lock_);
  const Voice* voice = Find(id);
  return voice ? voice->wave->channels : 0;
}

void Mixer::Mix(float* out, int frames) {
  std::lock_guard guard(lock_);
  MixLocked(out, frames);
}

// Adds every sounding voice and tail into `out` and moves nextMixFrame_ past the block. The caller
// must hold lock_, as SyncLocked's callers do.
void Mixer::MixLocked(float* out, int frames) {
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kOutputChannels, 0.0f);
  const std::uint64_t first = nextMixFrame_;
  const std::uint64_t last = first + static_cast<std::uint64_t>(frames);

  for (BufferId id : active_) {
    Voice& voice = *Find(id);
    if (voice.state == Voice::State::kIdle) continue;
    // Clips the voice to this block: for frames 1000 to 2024 and an endFrame of 1500, 500 frames
    // are rendered.
    const std::uint64_t from = std::max(first, voice.startFrame);
    const std::uint64_t to =
        voice.state == Voice::State::kOnce ? std::min(last, voice.endFrame) : last;
    if (from >= to) continue;
    // A fresh start takes its targets directly, so the attack of a sound is not faded in.
    if (!voice.gainsSet) {
      voice.gainLeft = voice.rampToLeft = voice.targetLeft;
      voice.gainRight = voice.rampToRight = voice.targetRight;
      voice.rampLeft = 0;
      voice.gainsSet = true;
    }
    // A change in mid-ramp starts a new full-length ramp from the gain reached so far, so the
    // level never jumps.
    if (voice.targetLeft != voice.rampToLeft || voice.targetRight != voice.rampToRight) {
      voice.rampToLeft = voice.targetLeft;
      voice.rampToRight = voice.targetRight;
      voice.rampStepLeft = (voice.targetLeft - voice.gainLeft) / kRampFrames;
      voice.rampStepRight = (voice.targetRight - voice.gainRight) / kRampFrames;
      voice.rampLeft = kRampFrames;
    }
    const int count = static_cast<int>(to - from);
    const bool quiet = voice.rampLeft == 0 && voice.gainLeft == 0.0f && voice.gainRight == 0.0f;
    // Rendering is skipped but the ramp still runs down. The position needs no care, since it
    // follows from the frame number.
    if (voice.wave->silent || quiet) {
      voice.rampLeft = std::max(0, voice.rampLeft - count);
      if (voice.rampLeft == 0) {
        voice.gainLeft = voice.rampToLeft;
        voice.gainRight = voice.rampToRight;
      }
      continue;
    }
    const int channels = voice.wave->channels;
    scratch_.resize(static_cast<std::size_t>(count) * channels);
    resampler_.Render(*voice.wave, voice.state == Voice::State::kLooping, PositionAt(voice, from),
             voice.step, count, scratch_.data());
    // A voice that starts inside the block is written from its own start frame on.
    float* target = out + (from - first) * kOutputChannels;
    for (int f = 0; f < count; ++f) {
      if (voice.rampLeft > 0) {
        voice.gainLeft += voice.rampStepLeft;
        voice.gainRight += voice.rampStepRight;
        // Ends exactly on the target, which summed float steps might miss; the `quiet` test needs
        // an exact zero.
        if (--voice.rampLeft == 0) {
          voice.gainLeft = voice.rampToLeft;
          voice.gainRight = voice.rampToRight;
        }
      }
      const float left = scratch_[static_cast<std::size_t>(f) * channels];
      const float right = channels == 2 ? scratch_[static_cast<std::size_t>(f) * 2 + 1] : left;
      target[2 * f] += left * voice.gainLeft;
      target[2 * f + 1] += right * voice.gainRight;
    }
  }

  for (Tail& tail : tails_) {
    const int count = std::min(frames, tail.remaining);
    const int channels = tail.wave->channels;
    scratch_.resize(static_cast<std::size_t>(count) * channels);
    resampler_.Render(*tail.wave, tail.looping, tail.position, tail.step, count, scratch_.data());
    for (int f = 0; f < count; ++f) {
      // Falls in a straight line from 1 at the tail's first frame, and carries on across blocks
      // through `remaining`.
      const float fade = static_cast<float>(tail.remaining - f) / kRampFrames;
      const float left = scratch_[static_cast<std::size_t>(f) * channels];
      const float right = channels == 2 ? scratch_[static_cast<std::size_t>(f) * 2 + 1] : left;
      out[2 * f] += left * tail.gainLeft * fade;
      out[2 * f + 1] += right * tail.gainRight * fade;
    }
    tail.remaining -= count;
    // Unlike a voice, a tail stores its position, so it has to be moved on here.
    tail.position += tail.step * static_cast<std::uint64_t>(count);
  }
  std::erase_if(tails_, [](const Tail& tail) { return tail.remaining <= 0; });

  nextMixFrame_ = last;
  std::erase_if(active_, [this, last](BufferId id) {
    Voice& voice = *Find(id);
    // A finished sound leaves active_ but keeps its kOnce state and endFrame, which PlayOnce needs
    // for joining.
    const bool done = voice.state == Voice::State::kIdle ||
                      (voice.state == Voice::State::kOnce && voice.endFrame <= last);
    if (done) voice.active = false;
    return done;
  });
  // The tap gets the complete block while lock_ is held, so SetTap cannot replace it during the
  // call.
  if (tap_) tap_(out, frames);
}

// Catch-up without listeners: moves the clock on without mixing, leaving
// every voice where the mix would have left it.
void Mixer::SkipLocked(std::uint64_t to) {
  tails_.clear();
  for (BufferId id : active_) {
    Voice& voice = *Find(id);
    // Ramps count as completed, so the next mix starts at the target gains.
    voice.gainLeft = voice.rampToLeft = voice.targetLeft;
    voice.gainRight = voice.rampToRight = voice.targetRight;
    voice.rampLeft = 0;
    voice.gainsSet = true;
  }
  // This alone moves all the voices on, as their positions are worked out from the frame.
  nextMixFrame_ = to;
  std::erase_if(active_, [this, to](BufferId id) {
    Voice& voice = *Find(id);
    const bool done = voice.state == Voice::State::kIdle ||
                      (voice.state == Voice::State::kOnce && voice.endFrame <= to);
    if (done) voice.active = false;
    return done;
  });
}

}  // namespace velo
