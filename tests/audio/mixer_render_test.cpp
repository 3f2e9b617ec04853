// What the player hears: the mixer rendered offline under the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

#include "audio/playback.h"
#include "sim/sim_sound.h"
#include "support/listening.h"
#include "support/temp_folder.h"
#include "support/wave_writer.h"

namespace velo {
namespace {

using testing::TempFolder;

struct RenderRig {
  TempFolder folder;
  SimDesktop desktop{folder.Path()};
  std::unique_ptr<Mixer> mixer = MakeVirtualClockMixer(desktop, true);
  std::vector<float> out;  // stereo interleaved, from frame 0

  RenderRig() {
    mixer->SetTap([this](const float* stereo, int frames) {
      out.insert(out.end(), stereo, stereo + 2 * frames);
    });
  }
  void Run(double seconds) {
    const double until = desktop.Elapsed() + seconds;
    while (desktop.Elapsed() < until) desktop.Yield();
    mixer->NextMixFrame();
  }
  // RMS of one channel over frames [from, to).
  double Rms(int channel, std::size_t from, std::size_t to) const {
    return testing::Rms(out, channel, from, to);
  }
  std::size_t Frames() const { return out.size() / 2; }
};

double Db(double ratio) {
  return 20 * std::log10(ratio);
}

TEST(MixerRender, PanAttenuatesOnlyTheFarSideInHundredthsOfADecibel) {
  RenderRig rig;
  testing::WriteTone(rig.folder.Path(), "tone.wav", 44100, 44100, 1000);
  const BufferId centre = rig.mixer->LoadWave("tone.wav");
  rig.mixer->PlayOnce(centre);
  rig.Run(0.3);
  const double reference = rig.Rms(0, 2000, 10000);
  ASSERT_GT(reference, 0.3);
  EXPECT_NEAR(Db(rig.Rms(1, 2000, 10000) / reference), 0.0, 0.01);
  rig.mixer->StopAll();
  rig.Run(0.1);

  struct Case {
    std::int32_t pan;
    double leftDb, rightDb;
  };
  for (const Case c : {Case{-600, 0.0, -6.0}, Case{2500, -25.0, 0.0}}) {
    const BufferId id = rig.mixer->LoadWave("tone.wav");
    rig.mixer->SetPan(id, c.pan);
    const std::size_t start = rig.Frames();
    rig.mixer->PlayOnce(id);
    rig.Run(0.3);
    EXPECT_NEAR(Db(rig.Rms(0, start + 2000, start + 10000) / reference), c.leftDb, 0.01) << c.pan;
    EXPECT_NEAR(Db(rig.Rms(1, start + 2000, start + 10000) / reference), c.rightDb, 0.01) << c.pan;
    rig.mixer->StopAll();
    rig.Run(0.1);
  }

  const BufferId left = rig.mixer->LoadWave("tone.wav");
  rig.mixer->SetPan(left, -9999);
  const std::size_t start = rig.Frames();
  rig.mixer->PlayOnce(left);
  rig.Run(0.5);
  EXPECT_GT(rig.Rms(0, start, rig.Frames()), 0.3);
  for (std::size_t f = start; f < rig.Frames(); ++f) ASSERT_EQ(rig.out[2 * f + 1], 0.0f) << f;
}

TEST(MixerRender, VolumeIsInHundredthsOfADecibelSilentAtMinus9999) {
  RenderRig rig;
  testing::WriteTone(rig.folder.Path(), "tone.wav", 44100, 44100, 1000);
  double reference = 0;
  for (std::int32_t volume : {0, 500, -2000, -9999}) {
    const BufferId id = rig.mixer->LoadWave("tone.wav");
    rig.mixer->SetVolume(id, volume);
    const std::size_t start = rig.Frames();
    rig.mixer->PlayOnce(id);
    rig.Run(0.3);
    const double rms = rig.Rms(0, start + 2000, start + 10000);
    if (volume == 0) {
      reference = rms;
    } else if (volume == 500) {
      EXPECT_NEAR(Db(rms / reference), 0.0, 0.01);  // louder than 0 is 0
    } else if (volume == -2000) {
      EXPECT_NEAR(Db(rms / reference), -20.0, 0.01);
    } else {
      EXPECT_EQ(rms, 0.0);
    }
    rig.mixer->StopAll();
    rig.Run(0.1);
  }
}

TEST(MixerRender, FrequencyIsTheExactPlaybackRateDownTo25Hertz) {
  RenderRig rig;
  testing::WriteTone(rig.folder.Path(), "word.wav", 22050, 100, 1000);
  const BufferId id = rig.mixer->LoadWave("word.wav");
  rig.mixer->SetFrequency(id, 25);
  rig.mixer->PlayOnce(id);
  while (rig.mixer->IsPlaying(id)) rig.desktop.Yield();
  // 100 frames of a 22050 Hz file last 4.535 ms; at 25 Hz, 882 times that.
  EXPECT_NEAR(rig.desktop.Elapsed(), 4.0, 0.0015);
}

TEST(MixerRender, BackToBackPauseUnitsAreExactly4410FramesEach) {
  // Polled every millisecond the clock lands on each end exactly; every
  // 0.7 ms it passes the end before the program sees it, as a wall clock does.
  for (double pollStep : {0.001, 0.0007}) {
    SCOPED_TRACE(pollStep);
    RenderRig rig;
    rig.desktop.SetYieldStep(pollStep);
    // A spacer with a click in its first sample shows where each play begins.
    testing::WriteClick(rig.folder.Path(), "spacer.wav", 22050, 2205);
    Playback p{rig.desktop, *rig.mixer};
    p.spacer = rig.mixer->LoadWave("spacer.wav");
    Pause(p, 50);
    rig.Run(0.01);
    const auto onsets = testing::ClickOnsets(rig.out);
    ASSERT_EQ(onsets.size(), 50u);
    for (std::size_t i = 1; i < onsets.size(); ++i) EXPECT_EQ(onsets[i] - onsets[i - 1], 4410u);
  }
}

// Played looping again, a buffer that was stopped goes on from where it
// stopped; one whose last play ended by itself starts from its beginning,
// whatever an earlier stop left behind.
TEST(MixerRender, LoopingAgainResumesAStopButNotAPlayThatEnded) {
  struct Case {
    const char* name;
    bool playedOnceToItsEnd;
    std::uint64_t firstClickAfter;
  };
  for (const Case c : {Case{"stopped halfway", false, 2205}, Case{"ended by itself", true, 0}}) {
    SCOPED_TRACE(c.name);
    RenderRig rig;
    // A click at the start of every pass shows where the loop stands.
    testing::WriteClick(rig.folder.Path(), "loop.wav", 44100, 4410);
    const BufferId id = rig.mixer->LoadWave("loop.wav");
    rig.mixer->PlayLooping(id);
    rig.Run(0.05);
    rig.mixer->StopBuffer(id);
    rig.Run(0.05);
    if (c.playedOnceToItsEnd) {
      rig.mixer->PlayOnce(id);
      rig.Run(0.15);
      ASSERT_FALSE(rig.mixer->IsPlaying(id));
    }
    const std::size_t start = rig.Frames();
    rig.mixer->PlayLooping(id);
    rig.Run(0.2);
    const auto onsets = testing::ClickOnsets(rig.out);
    const auto next = std::find_if(onsets.begin(), onsets.end(),
                                   [start](std::uint64_t onset) { return onset >= start; });
    ASSERT_NE(next, onsets.end());
    EXPECT_EQ(*next - start, c.firstClickAfter);
  }
}

TEST(MixerRender, ALoopHasNoSeam) {
  RenderRig rig;
  // 441 whole periods: the file's end meets its start.
  testing::WriteTone(rig.folder.Path(), "careng.wav", 11025, 11025, 441, 0.8);
  const BufferId id = rig.mixer->LoadWave("careng.wav");
  rig.mixer->SetFrequency(id, 11025);
  rig.mixer->PlayLooping(id);
  rig.Run(2.5);
  // The steepest step a 441 Hz sine of 0.8 takes between output frames.
  const double slope = 0.8 * 2 * std::numbers::pi * 441 / 44100;
  double steepest = 0;
  for (std::size_t f = 1000; f < rig.Frames(); ++f) {
    steepest =
        std::max(steepest, static_cast<double>(std::abs(rig.out[2 * f] - rig.out[2 * f - 2])));
  }
  EXPECT_LT(steepest, slope * 1.02);
  EXPECT_GT(steepest, slope * 0.95);
  EXPECT_TRUE(rig.mixer->IsPlaying(id));
}

TEST(MixerRender, ASpedUpToneAboveTheOutputNyquistIsFilteredNotFolded) {
  RenderRig rig;
  testing::WriteTone(rig.folder.Path(), "tone.wav", 11025, 4 * 11025, 4000, 0.5);
  const BufferId normal = rig.mixer->LoadWave("tone.wav");
  rig.mixer->PlayOnce(normal);
  rig.Run(0.5);
  const double reference = rig.Rms(0, 4000, 20000);
  rig.mixer->StopAll();
  rig.Run(0.1);

  // 4 kHz at 11.8 times its rate is 47.2 kHz: above 22.05 kHz it must go,
  // not come back as a 3.1 kHz alias.
  const BufferId fast = rig.mixer->LoadWave("tone.wav");
  rig.mixer->SetFrequency(fast, SoundInt(11025 * 11.8));
  const std::size_t start = rig.Frames();
  rig.mixer->PlayOnce(fast);
  rig.Run(0.25);
  EXPECT_LT(Db(rig.Rms(0, start + 1000, start + 8000) / reference), -60.0);
}

TEST(MixerRender, ExtremeFrequenciesAreClampedAndStopsDoNotClick) {
  RenderRig rig;
  testing::WriteTone(rig.folder.Path(), "careng.wav", 11025, 11025, 441, 0.8);
  const BufferId id = rig.mixer->LoadWave("careng.wav");
  rig.mixer->PlayLooping(id);
  for (std::int32_t hertz : {129000, 2'000'000'000, 0, -5, 11025}) {
    rig.mixer->SetFrequency(id, hertz);
    rig.Run(0.05);
  }
  for (float sample : rig.out) ASSERT_TRUE(std::isfinite(sample));
  // Back at its own rate the tone steps at most this far between frames.
  const double slope = 0.8 * 2 * std::numbers::pi * 441 / 44100;
  const std::size_t stop = rig.Frames();
  rig.mixer->StopBuffer(id);
  EXPECT_FALSE(rig.mixer->IsPlaying(id));
  rig.Run(0.05);
  // The fade-out takes the sound down over a few dozen frames, not at once.
  double jump = 0;
  for (std::size_t f = stop; f < stop + 200; ++f) {
    jump = std::max(jump, static_cast<double>(std::abs(rig.out[2 * f] - rig.out[2 * f - 2])));
  }
  EXPECT_LT(jump, slope * 1.5);
  EXPECT_EQ(rig.Rms(0, stop + 100, rig.Frames()), 0.0);
}

// The finish stops every sound and starts the engine's loop again at once.
// A sound started again while its own stopped play still fades out comes in
// as that fades: looped on from where it stopped it goes on unbroken, as if
// it had never stopped, and played again from its start it crossfades, in
// both cases never louder than the sound itself.
TEST(MixerRender, ASoundStartedAgainDoesNotAddToItsOwnFadingTail) {
  struct Case {
    const char* name;
    bool fromItsStart;
  };
  for (const Case c : {Case{"looped on where it stopped", false}, Case{"played again", true}}) {
    SCOPED_TRACE(c.name);
    RenderRig rig, steady;
    BufferId engine = 0;
    // 441 Hz: whole periods, so the loop has no seam.
    for (RenderRig* r : {&rig, &steady}) {
      testing::WriteTone(r->folder.Path(), "careng.wav", 44100, 4410, 441, 0.5);
      engine = r->mixer->LoadWave("careng.wav");
      r->mixer->PlayLooping(engine);
      r->Run(0.0523);  // mid-period
    }
    const std::size_t restart = rig.Frames();
    rig.mixer->StopAll();
    if (c.fromItsStart) {
      rig.mixer->PlayOnce(engine);
    } else {
      rig.mixer->PlayLooping(engine);
    }
    rig.Run(0.05);
    steady.Run(0.05);
    double peak = 0, apart = 0;
    for (std::size_t f = restart; f < restart + 2 * Mixer::kRampFrames; ++f) {
      peak = std::max(peak, static_cast<double>(std::abs(rig.out[2 * f])));
      apart = std::max(apart, static_cast<double>(std::abs(rig.out[2 * f] - steady.out[2 * f])));
    }
    EXPECT_LE(peak, 0.5);
    if (!c.fromItsStart) {
      EXPECT_LT(apart, 1e-5);
    }
  }
}

}  // namespace
}  // namespace velo
