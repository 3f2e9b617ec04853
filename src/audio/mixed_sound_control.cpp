#include "audio/mixed_sound_control.h"

#include <algorithm>
#include <utility>

namespace velo {

std::optional<std::int32_t> MixOffset(const Options& options, sound::SoundKind kind) {
  const int master = options.Get(sound::VolumeOptionOf(sound::SoundKind::kMaster));
  const int own = kind == sound::SoundKind::kMaster ? kFullStep
                                                     : options.Get(sound::VolumeOptionOf(kind));
  if (master <= 0 || own <= 0) return std::nullopt;
  return kStepHundredthsOfDb * ((master - kFullStep) + (own - kFullStep));
}

std::int32_t MixedVolume(std::int32_t gameVolume, const Options& options, sound::SoundKind kind) {
  const auto offset = MixOffset(options, kind);
  if (!offset) return kSilentVolume;
  // At full steps the game's own number goes through as it is, even one the
  // control would read differently (the passing tick's positive volume).
  if (*offset == 0) return gameVolume;
  return std::max(kSilentVolume, gameVolume + *offset);
}

MixedSoundControl::MixedSoundControl(std::unique_ptr<SoundControl> inner, const Options& options)
    : ForwardingSoundControl(std::move(inner)), options_(options) {}

std::int32_t MixedSoundControl::Mixed(const Voice& voice) const {
  return MixedVolume(voice.gameVolume, options_, voice.kind);
}

void MixedSoundControl::Refresh(BufferId id) {
  const auto found = voices_.find(id);
  if (found == voices_.end()) return;
  Voice& voice = found->second;
  const std::int32_t mixed = Mixed(voice);
  if (mixed == voice.sentVolume) return;
  Inner().SetVolume(id, mixed);
  voice.sentVolume = mixed;
}

void MixedSoundControl::Remix() {
  for (auto& [id, voice] : voices_) Refresh(id);
}

BufferId MixedSoundControl::LoadWave(const std::string& fileName) {
  const BufferId id = Inner().LoadWave(fileName);
  voices_[id] = Voice{sound::KindOf(fileName), 0, 0};
  return id;
}

void MixedSoundControl::PlayOnce(BufferId id) {
  Refresh(id);
  Inner().PlayOnce(id);
}

void MixedSoundControl::PlayLooping(BufferId id) {
  Refresh(id);
  Inner().PlayLooping(id);
}

void MixedSoundControl::SetVolume(BufferId id, std::int32_t volume) {
  const auto found = voices_.find(id);
  if (found == voices_.end()) {
    Inner().SetVolume(id, volume);
    return;
  }
  // The game's call always goes through, so the control sees every call
  // the game makes, with the mix laid over its number.
  Voice& voice = found->second;
  voice.gameVolume = volume;
  voice.sentVolume = Mixed(voice);
  Inner().SetVolume(id, voice.sentVolume);
}

}  // namespace velo
