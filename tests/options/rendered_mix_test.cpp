// The player's mix as heard: a scene with a sound of every kind, played as
// the game plays them (the engine looping at racing pitch, an opponent at a
// point of its fade, a turn warning to one side, a prompt at the speech
// rate, ...), rendered by the mixer and measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/mixed_sound_control.h"
#include "audio/sound_kinds.h"
#include "sim/sim_desktop.h"
#include "sim/sim_sound.h"
#include "sim/sound_pack.h"
#include "sound/mixer.h"
#include "support/temp_folder.h"

namespace velo {
namespace {

using sound::SoundKind;

struct Played {
  const char* name;
  SoundKind kind;
  int frequency;  // 0: its own rate
  int volume;     // as the game sets it; 1: never set
  int pan;
  bool loop;
};

const Played kScene[] = {
    {"careng", SoundKind::kEngine, 40500, 1, 0, true},
    {"car2eng", SoundKind::kCars, 79749, -1500, 0, true},
    {"warn2", SoundKind::kCues, 0, 1, -9999, false},
    {"crash", SoundKind::kEffects, 0, 1, 0, false},
    {"title1", SoundKind::kMusic, 0, 1, 0, false},
    {"wtt", SoundKind::kSpeech, 11025, 1, 0, false},
};

class RenderedMix : public ::testing::Test {
 protected:
  void SetUp() override { LinkSoundPack(folder.Path()); }

  // The scene for 1.5 s under `options`, leaving out the sounds of `without`.
  std::vector<float> Render(const Options& options, std::optional<SoundKind> without = {}) {
    SimDesktop desktop(folder.Path());
    auto mixer = MakeVirtualClockMixer(desktop, /*render=*/true);
    std::vector<float> out;
    mixer->SetTap([&out](const float* stereo, int frames) {
      out.insert(out.end(), stereo, stereo + 2 * frames);
    });
    MixedSoundControl sound(std::move(mixer), options);
    for (const Played& played : kScene) {
      if (without == played.kind) continue;
      const BufferId id = sound.LoadWave(std::string(played.name) + ".wav");
      if (played.frequency) sound.SetFrequency(id, played.frequency);
      if (played.volume != 1) sound.SetVolume(id, played.volume);
      sound.SetPan(id, played.pan);
      played.loop ? sound.PlayLooping(id) : sound.PlayOnce(id);
    }
    while (desktop.Elapsed() < 1.5) desktop.Yield();
    sound.StopAll();
    (void)sound.IsPlaying(1);  // the mixer catches up to the clock
    return out;
  }

  testing::TempFolder folder;
};

double Rms(const std::vector<float>& a, const std::vector<float>& b) {
  double sum = 0.0;
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(sum / static_cast<double>(n ? n : 1));
}

TEST_F(RenderedMix, EachKindFallsByItsStepsAndTheOthersStayAsTheyWere) {
  const Options full;
  for (const SoundKind kind : sound::kMixedKinds) {
    const std::string option(sound::VolumeOptionOf(kind));
    SCOPED_TRACE(option);
    const auto othersAtFull = Render(full, kind);
    const auto allAtFull = Render(full);
    ASSERT_GT(allAtFull.size(), 44100u);
    // What the kind adds to the mix, as the game makes it.
    const double kindAtFull = Rms(allAtFull, othersAtFull);
    ASSERT_GT(kindAtFull, 1e-4);
    for (const int step : {10, 9, 5, 1, 0}) {
      Options options;
      options.Set(option, step);
      EXPECT_EQ(Render(options, kind), othersAtFull) << "step " << step;
      const double kindPart = Rms(Render(options), othersAtFull);
      if (step == 0) {
        EXPECT_EQ(kindPart, 0.0);
      } else {
        EXPECT_NEAR(20 * std::log10(kindPart / kindAtFull), -3.0 * (10 - step), 0.2)
            << "step " << step;
      }
    }
  }
}

TEST_F(RenderedMix, TheMasterStepAddsToEveryKindsOwn) {
  const Options full;
  const auto allAtFull = Render(full);
  Options options;
  options.Set("master", 8);
  options.Set("music", 5);
  const auto withoutMusic = Render(full, SoundKind::kMusic);
  const double musicAtFull = Rms(allAtFull, withoutMusic);
  const auto mixed = Render(options);
  const auto mixedWithoutMusic = Render(options, SoundKind::kMusic);
  // The music 21 dB down (6 + 15), the rest 6 dB down.
  EXPECT_NEAR(20 * std::log10(Rms(mixed, mixedWithoutMusic) / musicAtFull), -21.0, 0.2);
  const std::vector<float> silence(withoutMusic.size(), 0.0f);
  EXPECT_NEAR(20 * std::log10(Rms(mixedWithoutMusic, silence) / Rms(withoutMusic, silence)), -6.0,
              0.2);
}

}  // namespace
}  // namespace velo
