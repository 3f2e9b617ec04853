/*
 * Plays a stretch of a race on a simulated desktop, collects the mixer's output by channel, and
 * sums the energy of the warning sound on each side. The trace of sound calls tells when the
 * warning began, which places the measured window within the collected samples. The test runs this
 * once for each speaker orientation.
 */
#include <gtest/gtest.h>

#include "audio/mixer.h"
#include "audio/sim_sound.h"
#include "desktop/launch_token.h"
#include "race/course.h"
#include "race/key_handler.h"
#include "race/race_start.h"
#include "race/sim/sound_pack.h"
#include "race/tracks/tracks.h"
#include "support/temp_folder.h"

namespace velo {
namespace {

struct ChannelEnergy {
  double left = 0, right = 0;
};

// Renders zarin's first straight from just before its warning (a turn to the
// right) with the engine muted, and measures each channel while the warning
// plays.
ChannelEnergy WarningEnergy(int speakerOrientation) {
  testing::TempFolder folder;
  LinkSoundPack(folder.Path());
  SimDesktop desktop(folder.Path(), std::string(kLaunchToken));
  desktop.SetTimeLimit(60);
  SoundTrace trace;
  ConnectTrace(trace, desktop);
  auto mixer = MakeVirtualClockMixer(desktop, /*render=*/true);
  std::vector<float> left, right;
  // Samples arrive interleaved: frame f has its left sample at 2 * f and its right at 2 * f + 1.
  // The tap holds references to both vectors, so they are declared before the sound control that
  // takes over the mixer.
  mixer->SetTap([&](const float* stereo, int frames) {
    for (int f = 0; f < frames; ++f) {
      left.push_back(stereo[2 * f]);
      right.push_back(stereo[2 * f + 1]);
    }
  });
  TracedSoundControl sound(std::move(mixer), trace);
  RaceKeys keys;
  RaceForm form(desktop, sound, ZarinTrack(), keys);
  desktop.SetKeyHandler([&form](const std::string& key) { RaceKeyDown(form, key); });
  form.playback.speakerOrientation = speakerOrientation;
  LoadKeptSounds(form);
  StartEngine(form);
  // The engine has to be silent, because the test expects exactly 0 on the side away from the
  // warning.
  sound.SetVolume(form.kept.careng, -9999);
  PlaceCarAtStart(form.state);
  form.state.difficulty = 1;
  form.state.lapsToRace = 1;
  form.state.gear = 2;
  form.state.speed = 200;
  form.state.speedCalled.fill(true);
  form.state.segmentDistance = 21500;  // the warning is at 22000
  // Escape comes 0.5 s into the warning, later than the 0.25 s measured below, and ends the race
  // loop.
  desktop.PressOnSound("warn1", kKeyEscape, 0.5);
  EXPECT_EQ(RaceLoop(form), RaceEndKind::kAbandoned);
  // The handler refers to the form, which is destroyed before the desktop.
  desktop.SetKeyHandler({});

  double start = -1;
  for (const auto& call : trace.calls) {
    if (call.op == "PlayOnce" && call.sound == "warn1") start = call.at;
  }
  EXPECT_GT(start, 0);
  ChannelEnergy energy;
  const auto from = static_cast<std::size_t>(start * Mixer::kOutputRate);
  const auto to = from + static_cast<std::size_t>(0.25 * Mixer::kOutputRate);
  EXPECT_GE(left.size(), to);
  // Squares keep positive and negative samples from cancelling out.
  for (std::size_t i = from; i < to && i < left.size(); ++i) {
    energy.left += left[i] * left[i];
    energy.right += right[i] * right[i];
  }
  return energy;
}

TEST(WarningSound, ARightHandWarningIsHeardOnTheRightOnlyOrOnTheLeftWhenSpeakersAreSwapped) {
  const ChannelEnergy asExpected = WarningEnergy(1);
  EXPECT_GT(asExpected.right, 1.0);
  EXPECT_EQ(asExpected.left, 0.0);

  const ChannelEnergy swapped = WarningEnergy(2);
  EXPECT_GT(swapped.left, 1.0);
  EXPECT_EQ(swapped.right, 0.0);
}

}  // namespace
}  // namespace velo
