#pragma once

#include "sound/mixer.h"

namespace velo {

// The output when there is no sound device: nothing is played, and the
// mixer follows the wall clock instead of a device's blocks, so the game
// still runs at its own pace, unheard. Frames are mixed only when someone
// listens (a recording of the run).
class SilentOutput final : public Mixer::Output {
 public:
  // The clock the mixer must be made with: output frames since now, caught
  // up to before every call.
  static Mixer::Clock WallClock();

  explicit SilentOutput(Mixer& mixer) : mixer_(mixer) {}
  // Mixes up to now, so a recording holds the run to its last moment.
  ~SilentOutput() override;
  SilentOutput(const SilentOutput&) = delete;
  SilentOutput& operator=(const SilentOutput&) = delete;

 private:
  Mixer& mixer_;
};

}  // namespace velo
