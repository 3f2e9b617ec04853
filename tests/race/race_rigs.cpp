/*
 * Sets up the simulated desktop, sounds and trace for two kinds of test. One rig skips the prompts
 * and leaves a car at the start, to be moved tick by tick; the other runs the whole program from
 * its command line. Both link the sound pack and connect the trace before a sound control is made.
 */
#include "race_rigs.h"

#include "audio/settings.h"
#include "desktop/launch_token.h"
#include "race/drive_step.h"
#include "race/race_program.h"
#include "race/race_start.h"
#include "sim/sound_pack.h"
#include "sound/forwarding_sound_control.h"

namespace velo::testing {
namespace {

// Counts the sound controls alive, passing every call through.
class CountedSound final : public ForwardingSoundControl {
 public:
  CountedSound(std::unique_ptr<SoundControl> inner, ProgramRig& rig)
      : ForwardingSoundControl(std::move(inner)), rig_(rig) {
    // Checked before this control is counted, so a positive number means an earlier one still
    // lives. The |= keeps a single overlap on record for the rest of the run.
    rig_.controlsOverlapped |= rig_.controlsAlive > 0;
    ++rig_.controlsMade;
    ++rig_.controlsAlive;
  }
  ~CountedSound() override { --rig_.controlsAlive; }

 private:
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
  // The handler captured this rig, so it is removed before the members it uses are destroyed.
  desktop.SetKeyHandler({});
}

// Time passes first and the car moves after it, one pause unit to one step.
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
  // The write returns an error on failure and nothing on success, so a true value here means it
  // failed.
  if (speakerSetting && WriteSettingFile(folder.Path(), kSpeakerFile, 1)) {
    throw std::runtime_error("cannot write the speaker setting in the rig's folder");
  }
  ConnectTrace(trace, desktop);
  desktop.SetTimeLimit(3 * 3600.0);
}

int ProgramRig::Run(const TrackDefinition& track) {
  // The program calls this factory anew for each race, so controlsMade also counts the races
  // begun.
  return RunRaceProgram(desktop, track, [this]() -> std::unique_ptr<SoundControl> {
    return std::make_unique<CountedSound>(MakeSimSound(desktop, trace), *this);
  });
}

}  // namespace velo::testing
