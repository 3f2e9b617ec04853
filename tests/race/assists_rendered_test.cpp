// The lane cue as the player hears it: the engine's level between the two
// speakers, in the mixed output.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "desktop/launch_token.h"
#include "race/assists.h"
#include "race/drive_step.h"
#include "race/race_start.h"
#include "race/tracks/tracks.h"
#include "sim/sim_sound.h"
#include "sim/sound_pack.h"
#include "sound/mixer.h"
#include "support/listening.h"
#include "support/temp_folder.h"

namespace velo {
namespace {

// Left over right, in dB, of the engine while the car holds `lane`.
double EngineBalanceDb(double lane, SpeakerOrientation orientation) {
  testing::TempFolder folder;
  LinkSoundPack(folder.Path());
  SimDesktop desktop(folder.Path(), std::string(kLaunchToken));
  desktop.SetTimeLimit(60);
  SoundTrace trace;
  ConnectTrace(trace, desktop);
  std::vector<float> mixed;
  auto mixer = MakeVirtualClockMixer(desktop, /*render=*/true);
  mixer->SetTap([&mixed](const float* stereo, int frames) {
    mixed.insert(mixed.end(), stereo, stereo + 2 * frames);
  });
  TracedSoundControl sound(std::move(mixer), trace);
  RaceKeys keys;
  RaceForm form(desktop, sound, TrackOf("varnel"), keys);
  form.assists.laneCue = true;
  form.playback.speakerOrientation = orientation;
  LoadKeptSounds(form);
  StartEngine(form);
  PlaceCarAtStart(form.state);
  Pause(form.playback, 1);
  form.state.lanePosition = lane;
  AssistsAfterTick(form, 0);
  // Past the change's ramp, three pause units of the engine alone.
  Pause(form.playback, 1);
  const std::size_t from = mixed.size() / 2;
  Pause(form.playback, 3);
  const double left = testing::Rms(mixed, 0, from);
  const double right = testing::Rms(mixed, 1, from);
  return 20.0 * std::log10(left / right);
}

TEST(LaneCueHeard, TheEngineStandsBetweenTheSpeakersAsTheSineLawPlacesTheCar) {
  // 20 log10(tan(45 degrees x (1 + 10/15))), worked by hand: 11.44 dB.
  const struct {
    double lane;
    SpeakerOrientation orientation;
    double leftOverRightDb;
  } kCases[] = {
      {20.0, SpeakerOrientation::kAsExpected, 11.44},
      {30.0, SpeakerOrientation::kAsExpected, 0.0},
      {40.0, SpeakerOrientation::kAsExpected, -11.44},
      {20.0, SpeakerOrientation::kSwapped, -11.44},
  };
  for (const auto& c : kCases) {
    EXPECT_NEAR(EngineBalanceDb(c.lane, c.orientation), c.leftOverRightDb, 1.0) << c.lane;
  }
}

}  // namespace
}  // namespace velo
