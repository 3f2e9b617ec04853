#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sound/forwarding_sound_control.h"

namespace velo {

// One call made to the sound control, as a player would describe it.
struct SoundCall {
  std::string op;          // "LoadWave", "PlayOnce", "SetPan", ...
  BufferId id = 0;         // 0 for StopAll
  std::string sound;       // sound name without ".wav" ("" for StopAll)
  std::int64_t value = 0;  // volume, pan or frequency; 0 otherwise
  double at = 0.0;         // the trace's clock when the call was made
};

// Where traced calls go. It outlives the sound controls that write to it, so
// one trace covers a program that makes a fresh control for every race.
struct SoundTrace {
  std::vector<SoundCall> calls;
  std::function<double()> now;
  // Told whenever a sound starts (simulated keys wait for sounds with this).
  std::function<void(const std::string& sound)> onStarted;
  // Tracing IsPlaying would swamp the trace with polls; off unless asked.
  bool traceIsPlaying = false;
};

// Passes every call through to another sound control and traces it.
class TracedSoundControl final : public ForwardingSoundControl {
 public:
  TracedSoundControl(std::unique_ptr<SoundControl> inner, SoundTrace& trace);

  std::string SoundOf(BufferId id) const;

  BufferId LoadWave(const std::string& fileName) override;
  void PlayOnce(BufferId id) override;
  void PlayLooping(BufferId id) override;
  void StopBuffer(BufferId id) override;
  void StopAll() override;
  bool IsPlaying(BufferId id) override;
  void SetVolume(BufferId id, std::int32_t volume) override;
  void SetFrequency(BufferId id, std::int32_t hertz) override;
  void SetPan(BufferId id, std::int32_t pan) override;

 private:
  void Record(const char* op, BufferId id, std::int64_t value = 0);
  void Started(BufferId id);

  SoundTrace& trace_;
  std::unordered_map<BufferId, std::string> names_;
};

}  // namespace velo
