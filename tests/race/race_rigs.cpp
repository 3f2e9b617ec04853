#include "race_rigs.h"

#include "audio/settings.h"
#include "desktop/launch_token.h"
#include "race/drive_step.h"
#include "race/race_program.h"
#include "race/race_start.h"
#include "sim/sound_pack.h"

namespace velo::testing {
namespace {

// Counts the sound controls alive, passing every call through.
class CountedSound final : public SoundControl {
 public:
  CountedSound(std::unique_ptr<SoundControl> inner, ProgramRig& rig)
      : inner_(std::move(inner)), rig_(rig) {
    rig_.controlsOverlapped |= rig_.controlsAlive > 0;
    ++rig_.controlsMade;
    ++rig_.controlsAlive;
  }
  ~CountedSound() override { --rig_.controlsAlive; }

  BufferId LoadWave(const std::string& f) override { return inner_->LoadWave(f); }
  void PlayOnce(BufferId id) override { inner_->PlayOnce(id); }
  void PlayLooping(BufferId id) override { inner_->PlayLooping(id); }
  void StopBuffer(BufferId id) override { inner_->StopBuffer(id); }
  void StopAll() override { inner_->StopAll(); }
  bool IsPlaying(BufferId id) override { return inner_->IsPlaying(id); }
  void SetVolume(BufferId id, std::int32_t v) override { inner_->SetVolume(id, v); }
  void SetFrequency(BufferId id, std::int32_t hz) override { inner_->SetFrequency(id, hz); }
  void SetPan(BufferId id, std::int32_t pan) override { inner_->SetPan(id, pan); }
  std::int64_t DurationMs(BufferId id) override { return inner_->DurationMs(id); }
  std::int64_t SampleCount(BufferId id) override { return inner_->SampleCount(id); }
  std::int64_t ByteCount(BufferId id) override { return inner_->ByteCount(id); }
  std::int64_t BitsPerSample(BufferId id) override { return inner_->BitsPerSample(id); }
  std::int64_t ChannelCount(BufferId id) override { return inner_->ChannelCount(id); }

 private:
  std::unique_ptr<SoundControl> inner_;
  ProgramRig& rig_;
};

}  // namespace

TrackDefinition FixtureTrack(Course course) {
  return {.programName = "fixture",
          .titleLine = "fixture",
          .nameSound = "varnel",
          .recordsFile = "fixture.rec",
          .opponentDelay = {10, 5},
          .showDistanceOnQuit = false,
          .course = std::move(course)};
}

std::unique_ptr<SoundControl> RaceRig::MakeSound(SimDesktop& desktop, SoundTrace& trace,
                                                 const std::filesystem::path& folder) {
  LinkSoundPack(folder);
  ConnectTrace(trace, desktop);
  return MakeSimSound(desktop, trace);
}

RaceRig::RaceRig(const TrackDefinition& track, int difficulty, int laps)
    : desktop(folder.Path(), std::string(kLaunchToken)),
      sound(MakeSound(desktop, trace, folder.Path())),
      form(desktop, *sound, track, keys) {
  desktop.SetTimeLimit(3 * 3600.0);
  desktop.SetKeyHandler([this](const std::string& key) { RaceKeyDown(form, key); });
  LoadKeptSounds(form);
  StartEngine(form);
  form.chance.Seed(desktop.Timer());
  PlaceCarAtStart(form.state);
  form.state.difficulty = difficulty;
  form.state.lapsToRace = laps;
  form.state.raceStartTime = desktop.Timer();
}

RaceRig::~RaceRig() {
  desktop.SetKeyHandler({});
}

void RaceRig::Tick() {
  Pause(form.playback, 1);
  DriveStep(form);
}

void RaceRig::Cruise(double speed) {
  form.state.gear = Gear::kHigh;
  form.state.speed = speed;
  form.state.highGearAcceleration = 0.0;
  form.state.upshiftCount = 0;
  form.state.speedCalled.fill(true);
}

ProgramRig::ProgramRig(std::string commandLine, bool speakerSetting)
    : desktop(folder.Path(), std::move(commandLine)) {
  LinkSoundPack(folder.Path());
  if (speakerSetting && WriteSettingFile(folder.Path(), kSpeakerFile, 1)) {
    throw std::runtime_error("cannot write the speaker setting in the rig's folder");
  }
  ConnectTrace(trace, desktop);
  desktop.SetTimeLimit(3 * 3600.0);
}

int ProgramRig::Run(const TrackDefinition& track) {
  return RunRaceProgram(desktop, track, [this]() -> std::unique_ptr<SoundControl> {
    return std::make_unique<CountedSound>(MakeSimSound(desktop, trace), *this);
  });
}

}  // namespace velo::testing
