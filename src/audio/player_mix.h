#pragma once

#include <memory>
#include <optional>

#include "audio/mixed_sound_control.h"
#include "audio/options.h"
#include "desktop/desktop.h"
#include "sound/sound_control.h"

namespace velo {

// A program's hold on the player's options: read from the options file when
// the program starts (and again by Reload), laid over every sound control
// it makes, and changed by Page Up and Page Down at any moment. A change of
// the master volume by those keys is written at most once a second, and
// whatever is left unwritten when the program hands over or ends.
class PlayerMix {
 public:
  explicit PlayerMix(Desktop& desktop);
  ~PlayerMix();
  PlayerMix(const PlayerMix&) = delete;
  PlayerMix& operator=(const PlayerMix&) = delete;

  // Writes what is unwritten, then reads the options file again (a race
  // program before each race, so a change made meanwhile is heard).
  void Reload();
  // `inner` with the mix laid over it. The mix follows every change of the
  // options from then on; while it lives it is the one the volume keys'
  // click is played on.
  std::unique_ptr<SoundControl> Wrap(std::unique_ptr<SoundControl> inner);

  const Options& options() const { return options_; }
  // Changes an option; the live sound control is remixed at once.
  void Set(std::string_view name, int value);
  // Writes the options file now; a failure is told.
  void Save();
  // Writes the file if a change is still unwritten (before a hand-over).
  void SaveIfUnwritten();

 private:
  class AttachedControl;

  void StepMaster(int change);
  void Read();
  // A change of the volume keys is written at once unless the file was
  // written less than a second ago; then at the first call after that
  // second.
  void SaveWhenDue();

  Desktop& desktop_;
  Options options_;
  AttachedControl* live_ = nullptr;
  bool unwritten_ = false;
  std::optional<double> lastWrite_;
};

}  // namespace velo
