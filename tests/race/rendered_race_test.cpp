#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>

#include "desktop/launch_token.h"
#include "race/course.h"
#include "race/drive_step.h"
#include "race/race_end.h"
#include "race/race_start.h"
#include "race/tracks/tracks.h"
#include "sim/sim_sound.h"
#include "sim/sound_pack.h"
#include "sound/mixer.h"
#include "support/key_texts.h"
#include "support/temp_folder.h"
#include "support/wave_writer.h"

namespace velo {
namespace {

// A race over the delivered sounds on a mixer that renders every frame it
// plays, collected by channel.
struct RenderedRace {
  testing::TempFolder folder;
  SimDesktop desktop{folder.Path(), std::string(kLaunchToken)};
  SoundTrace trace;
  std::vector<float> left, right;
  std::unique_ptr<TracedSoundControl> sound;
  RaceKeys keys;
  std::unique_ptr<RaceForm> form;

  explicit RenderedRace(const TrackDefinition& track) {
    LinkSoundPack(folder.Path());
    desktop.SetTimeLimit(120);
    ConnectTrace(trace, desktop);
    auto mixer = MakeVirtualClockMixer(desktop, /*render=*/true);
    mixer->SetTap([this](const float* stereo, int frames) {
      for (int f = 0; f < frames; ++f) {
        left.push_back(stereo[2 * f]);
        right.push_back(stereo[2 * f + 1]);
      }
    });
    sound = std::make_unique<TracedSoundControl>(std::move(mixer), trace);
    form = std::make_unique<RaceForm>(desktop, *sound, track, keys);
    desktop.SetKeyHandler([this](const std::string& key) { RaceKeyDown(*form, key); });
    LoadKeptSounds(*form);
    StartEngine(*form);
    PlaceCarAtStart(form->state);
    form->state.difficulty = 1;
    form->state.lapsToRace = 1;
    form->state.raceStartTime = desktop.Timer();
  }
  ~RenderedRace() { desktop.SetKeyHandler({}); }

  // When `sound` was last started, in output frames.
  std::size_t StartFrame(const std::string& name) const {
    double at = -1;
    for (const auto& call : trace.calls) {
      if (call.op == "PlayOnce" && call.sound == name) at = call.at;
    }
    EXPECT_GE(at, 0) << name;
    return static_cast<std::size_t>(at * Mixer::kOutputRate);
  }
};

struct ChannelEnergy {
  double left = 0, right = 0;
};

// Renders zarin's first straight from just before its warning (a turn to the
// right) with the engine muted, and measures each channel while the warning
// plays.
ChannelEnergy WarningEnergy(SpeakerOrientation speakerOrientation) {
  RenderedRace race(TrackOf("zarin"));
  RaceForm& form = *race.form;
  form.playback.speakerOrientation = speakerOrientation;
  race.sound->SetVolume(form.kept.careng, -9999);
  form.state.gear = Gear::kHigh;
  form.state.speed = 200;
  form.state.speedCalled.fill(true);
  form.state.segmentDistance = 21500;  // the warning is at 22000
  race.desktop.PressOnSound("warn1", kKeyEscape, 0.5);
  EXPECT_EQ(RaceLoop(form), RaceEndKind::kAbandoned);

  ChannelEnergy energy;
  const std::size_t from = race.StartFrame("warn1");
  const std::size_t to = from + static_cast<std::size_t>(0.25 * Mixer::kOutputRate);
  EXPECT_GE(race.left.size(), to);
  for (std::size_t i = from; i < to && i < race.left.size(); ++i) {
    energy.left += race.left[i] * race.left[i];
    energy.right += race.right[i] * race.right[i];
  }
  return energy;
}

TEST(WarningSound, ARightHandWarningIsHeardOnTheRightOnlyOrOnTheLeftWhenSpeakersAreSwapped) {
  const ChannelEnergy asExpected = WarningEnergy(SpeakerOrientation::kAsExpected);
  EXPECT_GT(asExpected.right, 1.0);
  EXPECT_EQ(asExpected.left, 0.0);

  const ChannelEnergy swapped = WarningEnergy(SpeakerOrientation::kSwapped);
  EXPECT_GT(swapped.left, 1.0);
  EXPECT_EQ(swapped.right, 0.0);
}

// The engine at the top of its range (low gear at 200, slowed by an edge:
// 11000 + 590 x 199 Hz) winds down at the finish without breaking the mix.
TEST(EngineSound, TheHighestEnginePitchWindsDownCleanly) {
  RenderedRace race(TrackOf("wexa"));
  race.form->state.engineFrequency = 11000 + 590 * 199;
  race.desktop.PressOnSound("ytf", "32", 0.05);  // straight to the question
  race.desktop.PressOnSound("plag", kKeyN);
  EXPECT_EQ(FinishedRace(*race.form), AfterRace::kToLauncher);
  const auto& calls = race.trace.calls;
  EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                         [](const SoundCall& c) {
                           return c.op == "SetFrequency" && c.sound == "careng" &&
                                  c.value == 128410;
                         }),
            calls.end());
  double peak = 0;
  ASSERT_GT(race.left.size(), 16u * Mixer::kOutputRate);  // the wind-down takes 15.9 s
  for (std::size_t i = 0; i < race.left.size(); ++i) {
    ASSERT_TRUE(std::isfinite(race.left[i]) && std::isfinite(race.right[i])) << i;
    peak = std::max({peak, std::abs(double{race.left[i]}), std::abs(double{race.right[i]})});
  }
  EXPECT_GT(peak, 0.01);
  EXPECT_LT(peak, 1.0);
}

// The finish stops every sound and starts the engine's loop again where it
// stood, under the fanfare (silenced here, so the engine is heard alone):
// over the frames the stopped loop fades out in, the engine goes on as if it
// had never stopped, heard once and not twice.
TEST(EngineSound, AtTheFinishTheEngineGoesOnUnbroken) {
  for (const double hertz : {kIdleEngineFrequency, 11000.0 + 590 * 120}) {
    SCOPED_TRACE(hertz);
    RenderedRace race(TrackOf("wexa")), unstopped(TrackOf("wexa"));
    for (const char* fanfare : {"fin1.wav", "fin2.wav"}) {
      std::filesystem::remove(race.folder.Path() / fanfare);
      testing::WriteSilence(race.folder.Path(), fanfare, 22050, 22050);
    }
    for (RenderedRace* r : {&race, &unstopped}) {
      r->form->state.engineFrequency = hertz;
      r->sound->SetFrequency(r->form->kept.careng, SoundInt(hertz));
      while (r->desktop.Elapsed() < 0.5) r->desktop.Yield();
    }
    FinishedRace(*race.form);  // the changed fanfare ends it; the finish is played
    while (unstopped.desktop.Elapsed() < 0.6) unstopped.desktop.Yield();
    unstopped.sound->IsPlaying(unstopped.form->kept.careng);  // mixes up to now

    const auto& calls = race.trace.calls;
    const auto restart = std::find_if(calls.begin(), calls.end(), [](const SoundCall& c) {
      return c.op == "PlayLooping" && c.sound == "careng" && c.at > 0.4;
    });
    ASSERT_NE(restart, calls.end());
    ASSERT_EQ(std::prev(restart, 3)->op, "StopAll");
    const auto at = static_cast<std::size_t>(restart->at * Mixer::kOutputRate);
    ASSERT_GT(unstopped.left.size(), at + 2 * Mixer::kRampFrames);
    double level = 0, apart = 0;
    for (std::size_t i = at; i < at + 2 * Mixer::kRampFrames; ++i) {
      level = std::max(level, std::abs(double{unstopped.left[i]}));
      apart = std::max(apart, std::abs(double{race.left[i]} - unstopped.left[i]));
    }
    EXPECT_GT(level, 0.01);
    EXPECT_LT(apart, 1e-4);
  }
}

}  // namespace
}  // namespace velo
