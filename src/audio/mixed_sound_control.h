#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <map>

#include "audio/options.h"
#include "audio/sound_kinds.h"
#include "sound/forwarding_sound_control.h"

namespace velo {

// The volume step at which a kind sounds as the game makes it; every step
// below takes 3 dB off, and step 0 is silent.
inline constexpr int kFullStep = 10;
inline constexpr std::int32_t kStepHundredthsOfDb = 300;
inline constexpr std::int32_t kSilentVolume = -9999;

// The player's mix laid over a sound control. Every volume the game sets,
// and every play of a sound whose volume the game never set, gets the
// offset of the sound's kind plus the master's, so the game's volume laws
// keep their shape and nothing is ever louder than the game makes it. With
// every volume at its full step it passes each call through unchanged and
// adds none.
class MixedSoundControl : public ForwardingSoundControl {
 public:
  // `options` are read at every call, so a change is heard at the next one
  // (or at once, through Remix).
  MixedSoundControl(std::unique_ptr<SoundControl> inner, const Options& options);

  // Sets again the volume of every sound whose mixed volume the options
  // have changed: a playing sound is heard at its new level at once.
  void Remix();

  BufferId LoadWave(const std::string& fileName) override;
  void PlayOnce(BufferId id) override;
  void PlayLooping(BufferId id) override;
  void SetVolume(BufferId id, std::int32_t volume) override;

 private:
  struct Voice {
    sound::SoundKind kind = sound::SoundKind::kSpeech;
    std::int32_t gameVolume = 0;  // as the game last set it (0 until it does)
    std::int32_t sentVolume = 0;  // as the control below has it
  };

  std::int32_t Mixed(const Voice& voice) const;
  // Brings the control's volume for `id` up to date, when it is not.
  void Refresh(BufferId id);

  const Options& options_;
  // Ordered, so a remix makes its calls in the same order every time.
  std::map<BufferId, Voice> voices_;
};

// What the player's steps take off a volume, in hundredths of a dB; empty
// when they silence it (a step of 0).
std::optional<std::int32_t> MixOffset(const Options& options, sound::SoundKind kind);
// A volume the game set, with the player's mix laid over it.
std::int32_t MixedVolume(std::int32_t gameVolume, const Options& options, sound::SoundKind kind);

}  // namespace velo
