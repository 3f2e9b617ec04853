/*
 * Keeps a program's options in step with the sound control, the volume keys and the options file.
 * The constructor reads the file and takes the desktop's volume keys; a press goes to StepMaster,
 * which changes the master level, has the live control remixed, plays a click and leaves the
 * change to SaveWhenDue. A write put off there is tried again at each PlayOnce of an attached
 * control. Those controls refer back to the mix, so it must outlive them.
 */
#include "audio/player_mix.h"

#include <string>
#include <utility>
#include <vector>

#include "audio/sound_names.h"
#include "desktop/clock.h"

namespace velo {
namespace {

constexpr double kLeastSecondsBetweenWrites = 1.0;

}  // namespace

class PlayerMix::AttachedControl final : public MixedSoundControl {
 public:
  AttachedControl(std::unique_ptr<SoundControl> inner, PlayerMix& mix)
      : MixedSoundControl(std::move(inner), mix.options_), mix_(mix) {
    mix_.live_ = this;
  }
  ~AttachedControl() override {
    // A newer control may have taken over before this one goes; its pointer must then stay.
    if (mix_.live_ == this) mix_.live_ = nullptr;
  }
  // A play is the moment to write a change the volume keys left waiting:
  // every program plays something at least every tenth of a second.
  void PlayOnce(BufferId id) override {
    mix_.SaveWhenDue();
    MixedSoundControl::PlayOnce(id);
  }

 private:
  PlayerMix& mix_;
};

PlayerMix::PlayerMix(Desktop& desktop) : desktop_(desktop) {
  Read();
  desktop_.SetVolumeKeyHandler([this](int change) { StepMaster(change); });
}

PlayerMix::~PlayerMix() {
  // The handler holds `this`, so it is taken away before the object goes.
  desktop_.SetVolumeKeyHandler({});
  SaveIfUnwritten();
}

void PlayerMix::Read() {
  std::vector<std::string> ignored;
  options_ = Options::Parse(ReadOptionsText(desktop_.SaveFolder(), desktop_.Folder()), &ignored);
  for (const std::string& line : ignored) desktop_.TellProblem(line);
  if (live_) live_->Remix();
}

void PlayerMix::Reload() {
  // Must come before Read, which replaces the options and would lose a waiting change.
  SaveIfUnwritten();
  Read();
}

std::unique_ptr<SoundControl> PlayerMix::Wrap(std::unique_ptr<SoundControl> inner) {
  return std::make_unique<AttachedControl>(std::move(inner), *this);
}

// Does not mark the change as unwritten; a caller that wants it in the file calls Save.
void PlayerMix::Set(std::string_view name, int value) {
  options_.Set(name, value);
  if (live_) live_->Remix();
}

void PlayerMix::Save() {
  const auto folder = desktop_.SaveFolder();
  // Cleared before the outcome is known: a failed write is told once, not tried again at every
  // play.
  unwritten_ = false;
  lastWrite_ = desktop_.Timer();
  if (const auto failure = WriteOptions(folder, options_)) {
    desktop_.TellProblem("the options were not saved in " + PathText(folder / kOptionsFile) +
                         ": " + *failure);
  }
}

void PlayerMix::SaveIfUnwritten() {
  if (unwritten_) Save();
}

void PlayerMix::SaveWhenDue() {
  if (!unwritten_) return;
  if (lastWrite_ && TimerElapsed(*lastWrite_, desktop_.Timer()) < kLeastSecondsBetweenWrites) {
    return;
  }
  Save();
}

void PlayerMix::StepMaster(int change) {
  const std::string_view master = sound::VolumeOptionOf(sound::SoundKind::kMaster);
  Set(master, options_.Get(master) + change);
  // The click tells the new level, even at the end of the range.
  if (live_) live_->PlayOnce(live_->LoadWave(sound::WaveFile(sound::kVolumeClick)));
  unwritten_ = true;
  SaveWhenDue();
}

}  // namespace velo
