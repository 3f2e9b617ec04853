#include "sound/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace velo {
namespace {

// Positions times steps outgrow 64 bits after hours of play.
__extension__ typedef unsigned __int128 Wide;

std::uint64_t StepFor(std::int32_t hertz) {
  // Rounded once here; the same step then drives both the timing and the
  // rendering, so they cannot disagree.
  return static_cast<std::uint64_t>(std::llround(
      static_cast<double>(hertz) * static_cast<double>(kPositionOne) / Mixer::kOutputRate));
}

std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) {
  return a / b + (a % b != 0);
}

float DecibelGain(std::int32_t hundredths) {
  return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

}  // namespace

struct Mixer::Voice {
  enum class State { kIdle, kOnce, kLooping };
  std::shared_ptr<const WaveData> wave;
  std::string name;
  State state = State::kIdle;
  std::uint64_t step = 0;
  std::uint64_t startFrame = 0;  // output frame at which the position is startPos
  std::uint64_t startPos = 0;
  std::uint64_t endFrame = 0;  // played once: the first frame after its end
  // The program asked about this play while it was still to end, and when
  // (its elapsed time) it first learnt that it had ended.
  bool awaited = false;
  bool endSeen = false;
  double endSeenAt = 0.0;
  std::uint64_t resumePos = 0;
  std::int32_t volume = 0;
  std::int32_t pan = 0;
  float targetLeft = 1.0f;
  float targetRight = 1.0f;
  bool active = false;
  // Restarted while its own tail still sounds: it comes in over the frames
  // the tail goes out in.
  bool fadeIn = false;
  // Owned by whoever mixes.
  bool gainsSet = false;
  float gainLeft = 0.0f, gainRight = 0.0f;
  float rampToLeft = 0.0f, rampToRight = 0.0f;
  float rampStepLeft = 0.0f, rampStepRight = 0.0f;
  int rampLeft = 0;
};

// What a voice still had to play when its play was replaced: it sounds from
// `from` at full gain until `fadeAt`, then fades out over kRampFrames, its
// weight falling by 1/kRampFrames a frame to 0, so that with the voice
// itself coming in over the same frames (each weight the other's
// complement) the two never add up to more than either.
struct Mixer::Tail {
  const Voice* owner = nullptr;
  std::shared_ptr<const WaveData> wave;
  bool looping = false;
  std::uint64_t from = 0;
  std::uint64_t position = 0;  // at `from`
  std::uint64_t step = 0;
  std::uint64_t fadeAt = 0;
  float gainLeft = 0.0f, gainRight = 0.0f;
};

Mixer::Mixer(std::filesystem::path folder, Clock clock)
    : cache_(std::move(folder)), clock_(std::move(clock)) {}

Mixer::~Mixer() {
  // The output calls into the mixer from its own threads; it has to stop
  // before the voices it reads are destroyed.
  output_.reset();
}

void Mixer::SetOutput(std::unique_ptr<Output> output) {
  output_.reset();
  output_ = std::move(output);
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
  SyncLocked();
  return nextMixFrame_;
}

Mixer::Voice* Mixer::Find(BufferId id) {
  if (id < 1 || static_cast<std::size_t>(id) > voices_.size()) return nullptr;
  return voices_[static_cast<std::size_t>(id) - 1].get();
}

std::uint64_t Mixer::SyncLocked() {
  const std::uint64_t now = std::max(clock_.now(), lastClock_);
  lastClock_ = now;
  if (!clock_.catchUp && !(clock_.givenUp && clock_.givenUp())) return now;
  // Mixes up to the clock, but not past the end of a sound that ended within
  // the join window: the program may still play it again joined to that end,
  // and the join has to find those frames unmixed.
  std::uint64_t target = now;
  for (BufferId id : active_) {
    const Voice& voice = *Find(id);
    if (voice.state == Voice::State::kOnce && voice.endFrame <= now &&
        now - voice.endFrame <= kJoinFrames) {
      target = std::min(target, voice.endFrame);
    }
  }
  if (target <= nextMixFrame_) return now;
  if (tap_ || renderWhenCatchingUp_) {
    constexpr int kBlock = 1024;
    catchUpBuffer_.resize(kBlock * kOutputChannels);
    while (nextMixFrame_ < target) {
      const int frames = static_cast<int>(std::min<std::uint64_t>(kBlock, target - nextMixFrame_));
      MixLocked(catchUpBuffer_.data(), frames);
    }
  } else {
    SkipLocked(target);
  }
  return now;
}

double Mixer::ElapsedLocked(std::uint64_t now) const {
  return clock_.elapsed ? clock_.elapsed() : static_cast<double>(now) / kOutputRate;
}

void Mixer::NoteAskedLocked(Voice& voice, std::uint64_t now) {
  if (voice.state != Voice::State::kOnce) return;
  if (voice.endFrame > now) {
    voice.awaited = true;
  } else if (voice.awaited && !voice.endSeen) {
    voice.endSeen = true;
    voice.endSeenAt = ElapsedLocked(now);
  }
}

std::uint64_t Mixer::MomentLocked(std::uint64_t now) {
  // The latest end not yet mixed that the program has just learnt of; an
  // end is never frame 0 (it comes after the frame the sound was played at),
  // so 0 means there is none.
  const double elapsed = ElapsedLocked(now);
  std::uint64_t latestEnd = 0;
  for (BufferId id : active_) {
    const Voice& voice = *Find(id);
    if (voice.state == Voice::State::kOnce && voice.endSeen &&
        elapsed - voice.endSeenAt < kRightAfter && voice.endFrame <= now &&
        voice.endFrame >= nextMixFrame_) {
      latestEnd = std::max(latestEnd, voice.endFrame);
    }
  }
  lastMoment_ = std::max({latestEnd > 0 ? latestEnd : now, lastMoment_, nextMixFrame_});
  return lastMoment_;
}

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
      return frame < voice.endFrame;
    case Voice::State::kIdle:
      return false;
  }
  return false;
}

// Makes `frame` the voice's new origin, so a change of step applies from it
// on; a play that has yet to begin keeps its start.
std::uint64_t Mixer::Rebase(Voice& voice, std::uint64_t frame) {
  frame = std::max(frame, voice.startFrame);
  voice.startPos = PositionAt(voice, frame);
  voice.startFrame = frame;
  return frame;
}

void Mixer::Activate(BufferId id, Voice& voice) {
  if (!voice.active) {
    voice.active = true;
    active_.push_back(id);
  }
}

// The voice's play is about to be replaced from frame `until` on (a stop, a
// restart). The program's clock can be ahead of the mix, so part of the old
// play may still be unmixed: it goes to a tail that plays it up to `until`
// and then fades out, so nothing is cut short early and nothing clicks.
void Mixer::Release(Voice& voice, std::uint64_t until) {
  if (voice.state == Voice::State::kIdle || voice.wave->silent) return;
  const std::uint64_t from = std::max(nextMixFrame_, voice.startFrame);
  if (voice.startFrame >= until) return;  // had not begun
  if (voice.state == Voice::State::kOnce && voice.endFrame <= from) return;
  const float left = voice.gainsSet ? voice.gainLeft : voice.targetLeft;
  const float right = voice.gainsSet ? voice.gainRight : voice.targetRight;
  if (left == 0.0f && right == 0.0f) return;
  tails_.push_back(Tail{&voice, voice.wave, voice.state == Voice::State::kLooping, from,
                        PositionAt(voice, from), voice.step, std::max(until, from), left, right});
}

// A voice starts again at `start` while a tail of its own play may still be
// sounding there (a stop, then a play, at the same moment): unless the tail
// has nothing left to play by then, the voice comes in as the tail goes out
// rather than on top of it. Played on from where it stopped, the two are the
// same sound and the crossfade is seamless; otherwise it is click-free.
void Mixer::FadeInOverOwnTail(Voice& voice, std::uint64_t start) {
  for (const Tail& tail : tails_) {
    if (tail.owner != &voice || tail.fadeAt + kRampFrames <= start || tail.from > start) continue;
    const Wide position =
        static_cast<Wide>(tail.position) + static_cast<Wide>(start - tail.from) * tail.step;
    if (tail.looping || position < static_cast<Wide>(tail.wave->frames) << kPositionFractionBits) {
      voice.fadeIn = true;
      voice.gainsSet = false;
      return;
    }
  }
}

void Mixer::StopLocked(Voice& voice, std::uint64_t now) {
  if (!AudibleAt(voice, now)) {
    // A sound that ended by itself stays "once": it may be joined to its end.
    if (voice.state == Voice::State::kLooping) voice.state = Voice::State::kIdle;
    return;
  }
  Release(voice, now);
  voice.resumePos = PositionAt(voice, now);
  voice.state = Voice::State::kIdle;
  voice.gainsSet = false;
}

// The gains jump to their targets, with no ramp: a voice that starts, or
// frames skipped unheard.
void Mixer::SettleGains(Voice& voice) {
  voice.gainLeft = voice.rampToLeft = voice.targetLeft;
  voice.gainRight = voice.rampToRight = voice.targetRight;
  voice.rampLeft = 0;
  voice.gainsSet = true;
}

void Mixer::UpdateTargets(Voice& voice) {
  const std::int32_t volume = std::clamp(voice.volume, -10000, 0);
  const float gain = volume <= -9999 ? 0.0f : DecibelGain(volume);
  const std::int32_t pan = std::clamp(voice.pan, -10000, 10000);
  // Pan only ever takes away from the far side; the near side stays at full.
  auto farSide = [](std::int32_t amount) { return amount >= 9999 ? 0.0f : DecibelGain(-amount); };
  voice.targetLeft = gain * (pan > 0 ? farSide(pan) : 1.0f);
  voice.targetRight = gain * (pan < 0 ? farSide(-pan) : 1.0f);
}

BufferId Mixer::LoadWave(const std::string& fileName) {
  // Read and decoded before the lock is taken: the audio callback waits for
  // the lock, and a file on a cold disk can take longer than a block lasts.
  auto voice = std::make_unique<Voice>();
  voice->wave = cache_.Load(fileName);
  voice->name = fileName;
  voice->step = StepFor(voice->wave->sampleRate > 0 ? voice->wave->sampleRate : kOutputRate);
  UpdateTargets(*voice);
  std::lock_guard guard(lock_);
  voices_.push_back(std::move(voice));
  return static_cast<BufferId>(voices_.size());
}

void Mixer::PlayOnce(BufferId id) {
  std::lock_guard guard(lock_);
  const std::uint64_t now = SyncLocked();
  Voice* voice = Find(id);
  if (!voice) return;
  // Played again at its own end (the moment a program that waited for it
  // comes back at) it goes on from there seamlessly: back-to-back pause
  // units last exactly their length, however late the program came back.
  const std::uint64_t start = MomentLocked(now);
  const bool joined = voice->state == Voice::State::kOnce && voice->endFrame == start;
  Release(*voice, start);
  if (!joined) {
    voice->gainsSet = false;
    FadeInOverOwnTail(*voice, start);
  }
  voice->awaited = false;
  voice->endSeen = false;
  voice->state = Voice::State::kOnce;
  voice->startFrame = start;
  voice->startPos = 0;
  const std::uint64_t length = static_cast<std::uint64_t>(voice->wave->frames)
                               << kPositionFractionBits;
  voice->endFrame = start + (voice->step == 0 ? 0 : CeilDiv(length, voice->step));
  Activate(id, *voice);
}

void Mixer::PlayLooping(BufferId id) {
  std::lock_guard guard(lock_);
  const std::uint64_t now = SyncLocked();
  Voice* voice = Find(id);
  if (!voice || voice->state == Voice::State::kLooping) return;
  // A sound still playing once simply goes on, now looping; its position
  // runs on unchanged.
  if (!AudibleAt(*voice, now)) {
    const std::uint64_t start = MomentLocked(now);
    Release(*voice, start);
    voice->startFrame = start;
    // A stopped play goes on where it stopped; one that ran to its end left
    // nothing to go on with, and an older stop's place is no longer its own.
    voice->startPos = voice->state == Voice::State::kOnce ? 0 : voice->resumePos;
    voice->gainsSet = false;
    FadeInOverOwnTail(*voice, start);
  }
  voice->state = Voice::State::kLooping;
  Activate(id, *voice);
}

void Mixer::StopBuffer(BufferId id) {
  std::lock_guard guard(lock_);
  const std::uint64_t now = SyncLocked();
  if (Voice* voice = Find(id)) StopLocked(*voice, MomentLocked(now));
}

void Mixer::StopAll() {
  std::lock_guard guard(lock_);
  const std::uint64_t moment = MomentLocked(SyncLocked());
  for (BufferId id : active_) StopLocked(*Find(id), moment);
}

bool Mixer::IsPlaying(BufferId id) {
  std::lock_guard guard(lock_);
  const std::uint64_t clock = SyncLocked();
  Voice* voice = Find(id);
  if (!voice) return false;
  NoteAskedLocked(*voice, clock);
  return AudibleAt(*voice, clock);
}

double Mixer::SecondsLeft(BufferId id) {
  std::lock_guard guard(lock_);
  const std::uint64_t clock = SyncLocked();
  Voice* voice = Find(id);
  if (!voice) return 0.0;
  NoteAskedLocked(*voice, clock);
  if (voice->state != Voice::State::kOnce || voice->endFrame <= clock) return 0.0;
  return static_cast<double>(voice->endFrame - clock) / kOutputRate;
}

void Mixer::SetVolume(BufferId id, std::int32_t volume) {
  SetLevel(id, &Voice::volume, volume);
}

void Mixer::SetPan(BufferId id, std::int32_t pan) {
  SetLevel(id, &Voice::pan, pan);
}

void Mixer::SetLevel(BufferId id, std::int32_t Voice::*level, std::int32_t value) {
  std::lock_guard guard(lock_);
  SyncLocked();
  if (Voice* voice = Find(id)) {
    voice->*level = value;
    UpdateTargets(*voice);
  }
}

void Mixer::SetFrequency(BufferId id, std::int32_t hertz) {
  std::lock_guard guard(lock_);
  const std::uint64_t now = SyncLocked();
  Voice* voice = Find(id);
  if (!voice) return;
  const std::uint64_t step = StepFor(std::clamp(hertz, kMinFrequency, kMaxFrequency));
  if (AudibleAt(*voice, now)) {
    // Like volume and pan, the new rate is heard from the next frame mixed.
    const std::uint64_t at = Rebase(*voice, nextMixFrame_);
    voice->step = step;
    if (voice->state == Voice::State::kOnce) {
      const std::uint64_t length = static_cast<std::uint64_t>(voice->wave->frames)
                                   << kPositionFractionBits;
      const std::uint64_t left = length > voice->startPos ? length - voice->startPos : 0;
      voice->endFrame = at + CeilDiv(left, step);
    }
  } else {
    // Ended for the program, though the mix may still owe its last frames:
    // those keep the rate they were started with.
    Release(*voice, voice->endFrame);
    voice->startFrame = voice->endFrame;
    voice->step = step;
  }
}

// The loaded file's figures: the data is immutable, but the voice table may
// grow under another thread's LoadWave, hence the lock.
std::shared_ptr<const WaveData> Mixer::WaveOf(BufferId id) {
  std::lock_guard guard(lock_);
  const Voice* voice = Find(id);
  return voice ? voice->wave : std::make_shared<const WaveData>();
}

std::int64_t Mixer::DurationMs(BufferId id) {
  return WaveOf(id)->durationMs;
}
std::int64_t Mixer::SampleCount(BufferId id) {
  return WaveOf(id)->frames;
}
std::int64_t Mixer::ByteCount(BufferId id) {
  return WaveOf(id)->dataBytes;
}
std::int64_t Mixer::BitsPerSample(BufferId id) {
  return WaveOf(id)->bitsPerSample;
}
std::int64_t Mixer::ChannelCount(BufferId id) {
  return WaveOf(id)->channels;
}

void Mixer::Mix(float* out, int frames) {
  std::lock_guard guard(lock_);
  MixLocked(out, frames);
}

template <typename Gains>
void Mixer::AddRendered(const WaveData& wave, bool looping, std::uint64_t position,
                        std::uint64_t step, int frames, float* out, Gains gains) {
  const int channels = wave.channels;
  scratch_.resize(static_cast<std::size_t>(frames) * channels);
  resampler_.Render(wave, looping, position, step, frames, scratch_.data());
  for (int f = 0; f < frames; ++f) {
    const auto [gainLeft, gainRight] = gains(f);
    const float left = scratch_[static_cast<std::size_t>(f) * channels];
    const float right = channels == 2 ? scratch_[static_cast<std::size_t>(f) * 2 + 1] : left;
    out[2 * f] += left * gainLeft;
    out[2 * f + 1] += right * gainRight;
  }
}

void Mixer::MixLocked(float* out, int frames) {
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kOutputChannels, 0.0f);
  const std::uint64_t first = nextMixFrame_;
  const std::uint64_t last = first + static_cast<std::uint64_t>(frames);

  for (BufferId id : active_) {
    Voice& voice = *Find(id);
    if (voice.state == Voice::State::kIdle) continue;
    const std::uint64_t from = std::max(first, voice.startFrame);
    const std::uint64_t to =
        voice.state == Voice::State::kOnce ? std::min(last, voice.endFrame) : last;
    if (from >= to) continue;
    if (!voice.gainsSet) {
      SettleGains(voice);
      // From silence, so the ramp below brings it in.
      if (std::exchange(voice.fadeIn, false)) {
        voice.gainLeft = voice.rampToLeft = voice.gainRight = voice.rampToRight = 0.0f;
      }
    }
    if (voice.targetLeft != voice.rampToLeft || voice.targetRight != voice.rampToRight) {
      voice.rampToLeft = voice.targetLeft;
      voice.rampToRight = voice.targetRight;
      voice.rampStepLeft = (voice.targetLeft - voice.gainLeft) / kRampFrames;
      voice.rampStepRight = (voice.targetRight - voice.gainRight) / kRampFrames;
      voice.rampLeft = kRampFrames;
    }
    const int count = static_cast<int>(to - from);
    const bool quiet = voice.rampLeft == 0 && voice.gainLeft == 0.0f && voice.gainRight == 0.0f;
    if (voice.wave->silent || quiet) {
      voice.rampLeft = std::max(0, voice.rampLeft - count);
      if (voice.rampLeft == 0) {
        voice.gainLeft = voice.rampToLeft;
        voice.gainRight = voice.rampToRight;
      }
      continue;
    }
    AddRendered(*voice.wave, voice.state == Voice::State::kLooping, PositionAt(voice, from),
                voice.step, count, out + (from - first) * kOutputChannels, [&voice](int) {
                  if (voice.rampLeft > 0) {
                    voice.gainLeft += voice.rampStepLeft;
                    voice.gainRight += voice.rampStepRight;
                    if (--voice.rampLeft == 0) {
                      voice.gainLeft = voice.rampToLeft;
                      voice.gainRight = voice.rampToRight;
                    }
                  }
                  return std::pair{voice.gainLeft, voice.gainRight};
                });
  }

  for (const Tail& tail : tails_) {
    const std::uint64_t end = tail.fadeAt + kRampFrames;
    const std::uint64_t from = std::max(first, tail.from);
    const std::uint64_t to = std::min(last, end);
    if (from >= to) continue;
    AddRendered(*tail.wave, tail.looping, tail.position + (from - tail.from) * tail.step, tail.step,
                static_cast<int>(to - from), out + (from - first) * kOutputChannels,
                [&tail, from, end](int f) {
                  const std::uint64_t frame = from + static_cast<std::uint64_t>(f);
                  const float fade = frame < tail.fadeAt
                                         ? 1.0f
                                         : static_cast<float>(end - frame - 1) / kRampFrames;
                  return std::pair{tail.gainLeft * fade, tail.gainRight * fade};
                });
  }
  std::erase_if(tails_, [last](const Tail& tail) { return tail.fadeAt + kRampFrames <= last; });

  nextMixFrame_ = last;
  RetireLocked(last);
  if (tap_) tap_(out, frames);
}

// Drops voices that have nothing more to play. A sound that ended stays
// through the join window, so catching up still sees its end and holds back.
void Mixer::RetireLocked(std::uint64_t mixedTo) {
  std::erase_if(active_, [this, mixedTo](BufferId id) {
    Voice& voice = *Find(id);
    const bool done =
        voice.state == Voice::State::kIdle ||
        (voice.state == Voice::State::kOnce && voice.endFrame + kJoinFrames <= mixedTo);
    if (done) voice.active = false;
    return done;
  });
}

// Catch-up without listeners: moves the clock on without mixing, leaving
// every voice where the mix would have left it.
void Mixer::SkipLocked(std::uint64_t to) {
  tails_.clear();
  for (BufferId id : active_) {
    Voice& voice = *Find(id);
    SettleGains(voice);
    voice.fadeIn = false;
  }
  nextMixFrame_ = to;
  RetireLocked(to);
}

}  // namespace velo
