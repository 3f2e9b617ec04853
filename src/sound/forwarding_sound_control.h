#pragma once

#include <memory>
#include <string>
#include <utility>

#include "sound/sound_control.h"

namespace velo {

// A sound control that passes every call on to the one it wraps: the base
// of the layers that stand between a program and its sound control (the
// player's mix, the simulation's trace), each overriding only the calls it
// changes or watches.
class ForwardingSoundControl : public SoundControl {
 public:
  explicit ForwardingSoundControl(std::unique_ptr<SoundControl> inner)
      : inner_(std::move(inner)) {}

  BufferId LoadWave(const std::string& fileName) override { return inner_->LoadWave(fileName); }
  void PlayOnce(BufferId id) override { inner_->PlayOnce(id); }
  void PlayLooping(BufferId id) override { inner_->PlayLooping(id); }
  void StopBuffer(BufferId id) override { inner_->StopBuffer(id); }
  void StopAll() override { inner_->StopAll(); }
  bool IsPlaying(BufferId id) override { return inner_->IsPlaying(id); }
  double SecondsLeft(BufferId id) override { return inner_->SecondsLeft(id); }
  void SetVolume(BufferId id, std::int32_t volume) override { inner_->SetVolume(id, volume); }
  void SetFrequency(BufferId id, std::int32_t hertz) override { inner_->SetFrequency(id, hertz); }
  void SetPan(BufferId id, std::int32_t pan) override { inner_->SetPan(id, pan); }
  std::int64_t DurationMs(BufferId id) override { return inner_->DurationMs(id); }
  std::int64_t SampleCount(BufferId id) override { return inner_->SampleCount(id); }
  std::int64_t ByteCount(BufferId id) override { return inner_->ByteCount(id); }
  std::int64_t BitsPerSample(BufferId id) override { return inner_->BitsPerSample(id); }
  std::int64_t ChannelCount(BufferId id) override { return inner_->ChannelCount(id); }

 protected:
  SoundControl& Inner() { return *inner_; }

 private:
  std::unique_ptr<SoundControl> inner_;
};

}  // namespace velo
