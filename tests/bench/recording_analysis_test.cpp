// What the key-to-output benchmarks read off a recording: when a frame left
// the program, when the program's clock stood at it, where a click starts and
// where a word sounds among other sounds. A fault here gives wrong latency
// figures without any sign of it, so it is checked on recordings built with
// known answers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <optional>
#include <vector>

#include "marks.h"
#include "recording_timeline.h"
#include "support/temp_folder.h"
#include "support/wave_writer.h"
#include "word_fit.h"

namespace velo::bench {
namespace {

// Four blocks of 1024 frames taken every 23.2 ms from 10 s; the program's
// clock 1156 frames ahead of each block's start, except at the third request,
// where the clock was moved on to 3300.
RecordingTimeline FourBlocks() {
  return RecordingTimeline(
      {{0, 1156, 10.0}, {1024, 2180, 10.0232}, {2048, 3300, 10.0464}, {3072, 4324, 10.0696}});
}

TEST(RecordingTimeline, TellsWhenFramesLeftAndWhenTheClockReachedThem) {
  const RecordingTimeline timeline = FourBlocks();
  const double freeFrameSeconds = 1.0 / RecordingTimeline::kFreeRunningRate;
  struct Case {
    const char* what;
    std::optional<double> got;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {"first frame of the first block", timeline.TakenAt(0), 10.0},
      {"last frame of the first block", timeline.TakenAt(1023), 10.0},
      {"first frame of the second block", timeline.TakenAt(1024), 10.0232},
      {"last frame of the last block", timeline.TakenAt(4095), 10.0696},
      {"past the last block", timeline.TakenAt(4096), std::nullopt},
      {"clock at a request", timeline.ClockReached(2180), 10.0232},
      {"clock running freely after a request", timeline.ClockReached(2180 + 500),
       10.0232 + 500 * freeFrameSeconds},
      {"a frame the clock was moved past at a request", timeline.ClockReached(3250), 10.0464},
      {"clock after the last request", timeline.ClockReached(4324 + 100),
       10.0696 + 100 * freeFrameSeconds},
      {"clock before it started", timeline.ClockReached(1000), std::nullopt},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.got.has_value(), c.expected.has_value()) << c.what;
    if (c.expected) {
      EXPECT_NEAR(*c.got, *c.expected, 1e-9) << c.what;
    }
  }
}

TEST(RecordingTimeline, AKeyCanOnlyBeHeardFromTheFirstBlockTakenAfterIt) {
  const RecordingTimeline timeline = FourBlocks();
  EXPECT_EQ(timeline.FirstFrameTakenFrom(9.0), 0u);
  EXPECT_EQ(timeline.FirstFrameTakenFrom(10.0), 0u);
  EXPECT_EQ(timeline.FirstFrameTakenFrom(10.0001), 1024u);
  EXPECT_EQ(timeline.FirstFrameTakenFrom(10.05), 3072u);
  EXPECT_EQ(timeline.FirstFrameTakenFrom(10.07), std::nullopt);
}

TEST(FirstSoundingFrame, FindsTheFirstFrameAtTheThresholdInEitherChannel) {
  std::vector<float> stereo(2 * 100, 0.0f);
  stereo[2 * 20 + 1] = -0.5f;  // right channel only, negative
  stereo[2 * 30] = 0.001f;     // below the threshold used
  stereo[2 * 40] = 0.01f;
  EXPECT_EQ(FirstSoundingFrame(stereo, 0, 100, 0.01f), 20u);
  EXPECT_EQ(FirstSoundingFrame(stereo, 21, 100, 0.01f), 40u);
  EXPECT_EQ(FirstSoundingFrame(stereo, 21, 40, 0.01f), std::nullopt);  // the end is not searched
  EXPECT_EQ(FirstSoundingFrame(stereo, 21, 1000, 0.0005f), 30u);
  EXPECT_EQ(FirstSoundingFrame(stereo, 41, 1000, 0.0005f), std::nullopt);
}

// The tick benchmark's marks: one channel's marks only, each counted once
// however it rings after resampling, either sign.
TEST(MarkSpacing, ReadsEachChannelsMarksApart) {
  testing::TempFolder folder;
  std::vector<double> stereo(2 * 20000, 0.0);
  for (const int frame : {0, 4410, 8820, 13230}) {  // right: the units
    stereo[2 * frame + 1] = 0.5;
    stereo[2 * frame + 3] = -0.3;  // the ring of a resampled mark
  }
  for (const int frame : {100, 4510, 9000}) stereo[2 * frame] = -0.5;  // left
  std::ofstream(folder.Path() / "heard.wav", std::ios::binary)
      << testing::WaveBytes(44100, 2, 16, stereo);
  EXPECT_EQ(MarkSpacing(folder.Path(), 1), (std::vector<double>{100.0, 100.0, 100.0}));
  const std::vector<double> left = MarkSpacing(folder.Path(), 0);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_DOUBLE_EQ(left[0], 100.0);
  EXPECT_NEAR(left[1], 4490 * 1000.0 / 44100, 1e-9);
}

TEST(SpreadOf, TakesFiguresThatWereMeasured) {
  struct Case {
    std::vector<double> values;
    double median, p90, max;
  };
  const Case cases[] = {
      {{5, 1, 4, 2, 3}, 3, 5, 5},
      {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 5, 9, 10},
      {{7}, 7, 7, 7},
  };
  for (const Case& c : cases) {
    const Spread s = SpreadOf(c.values);
    EXPECT_EQ(s.median, c.median);
    EXPECT_EQ(s.p90, c.p90);
    EXPECT_EQ(s.max, c.max);
  }
}

// A voiced sound like a synthesised word: harmonics of a gliding pitch, each
// with its own strength, phase and slow swell, quiet for its first tenth of
// a second and loud after, as a word with a soft first consonant is. Two
// seeds give two words of one voice: like pitch, different in detail.
std::vector<float> Voice(unsigned seed, double loudness, int frames) {
  constexpr int kHarmonics = 30;
  std::vector<double> strength(kHarmonics), phase(kHarmonics), swell(kHarmonics);
  std::uint32_t state = seed;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
  };
  for (int h = 0; h < kHarmonics; ++h) {
    strength[h] = next() / (h + 1);
    phase[h] = 2 * std::numbers::pi * next();
    swell[h] = 1 + 4 * next();
  }
  const double pitchFrom = 100 + 40 * next(), pitchTo = 100 + 40 * next();
  std::vector<float> stereo(2 * static_cast<std::size_t>(frames));
  double cycles = 0;  // of the pitch so far
  for (int i = 0; i < frames; ++i) {
    const double t = i / 44100.0;
    cycles += (pitchFrom + (pitchTo - pitchFrom) * i / frames) / 44100.0;
    const double envelope = t < 0.1 ? 0.03 : 1.0;
    double s = 0;
    for (int h = 0; h < kHarmonics; ++h) {
      const double level = strength[h] * (1 + 0.5 * std::sin(2 * std::numbers::pi * swell[h] * t));
      s += level * std::sin(2 * std::numbers::pi * cycles * (h + 1) + phase[h]);
    }
    stereo[2 * i] = stereo[2 * i + 1] = static_cast<float>(loudness * envelope * s);
  }
  return stereo;
}

// `sound` added into `recording` from `frame` on, scaled.
void Add(std::vector<float>& recording, const std::vector<float>& sound, std::size_t frame,
         float scale = 1.0f) {
  for (std::size_t i = 0; i < sound.size() && frame * 2 + i < recording.size(); ++i)
    recording[frame * 2 + i] += scale * sound[i];
}

// An engine's buzz under everything, as in a race.
std::vector<float> EngineBed(int frames) {
  std::vector<float> stereo(2 * static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const double t = i / 44100.0;
    const float s = static_cast<float>(0.1 * (std::fmod(t * 187.0, 1.0) - 0.5));
    stereo[2 * i] = stereo[2 * i + 1] = s;
  }
  return stereo;
}

TEST(WordFit, FindsAWordToTheFrameAmongOtherWordsOfTheSameVoice) {
  constexpr int kWordFrames = 22050;
  const WordReference word = MakeWordReference("word", Voice(1, 0.3, kWordFrames));
  // As loud as the word, so far louder than the word's quiet start.
  const std::vector<float> otherWord = Voice(2, 0.3, kWordFrames);
  struct Case {
    const char* what;
    std::size_t wordAt;  // 0: not there
    float wordScale;
    std::size_t otherAt;
    bool found;
  };
  const Case cases[] = {
      {"alone over the engine", 9001, 1.0f, 0, true},
      {"another word starting during its quiet start", 9001, 1.0f, 9001 + 2000, true},
      {"another word just before it", 9001, 1.0f, 9001 - 3000, true},
      {"not there, another word of the same voice is", 0, 1.0f, 9001, false},
      {"there at half strength only", 9001, 0.5f, 0, false},
  };
  for (const Case& c : cases) {
    std::vector<float> recording = EngineBed(3 * 44100);
    if (c.wordAt) Add(recording, word.stereo, c.wordAt, c.wordScale);
    if (c.otherAt) Add(recording, otherWord, c.otherAt);
    const WordFit fit = BestPlace(recording, Coarse(recording), 4410, 4410 + 22050, word);
    if (c.found) {
      EXPECT_EQ(fit.frame, c.wordAt) << c.what;
      EXPECT_GE(fit.explained, kGoodWordFit) << c.what;
    } else {
      EXPECT_LT(fit.explained, kGoodWordFit) << c.what;
    }
  }
}

}  // namespace
}  // namespace velo::bench
