// The mixer driven by a device simulated on the virtual clock: it asks for
// blocks on a pattern of its own (evenly, in bursts, with jitter, a little
// fast or slow, with a stall), and the device clock tells the program's time.
#include "sound/device_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "audio/playback.h"
#include "sim/sim_desktop.h"
#include "sound/mixer.h"
#include "support/listening.h"
#include "support/temp_folder.h"
#include "support/wave_writer.h"

namespace velo {
namespace {

constexpr int kBlock = 1024;

struct DevicePattern {
  const char* name;
  double rate;                                           // frames the device plays per second
  std::function<double(int request, double period)> at;  // seconds of each request
};

// A pseudo-random fraction for request k, the same on every run.
double Scatter(int k) {
  const auto h = static_cast<std::uint32_t>(k) * 2654435761u;
  return static_cast<double>(h >> 8) / static_cast<double>(1u << 24);
}

const DevicePattern kEven = {"even", 44100, [](int k, double t) { return k * t; }};

const DevicePattern kPatterns[] = {
    // The first request at opening, the next once the server has started.
    {"startup", 44100, [](int k, double t) { return k == 0 ? 0.0 : 0.09 + (k - 1) * t; }},
    {"pairs", 44100, [](int k, double t) { return (k / 2) * 2 * t + (k % 2) * 0.0002; }},
    {"fours", 44100, [](int k, double t) { return (k / 4) * 4 * t + (k % 4) * 0.0002; }},
    {"jitter", 44100, [](int k, double t) { return k * t + 0.7 * t * Scatter(k); }},
    {"fast", 44100 * 1.002, [](int k, double t) { return k * t; }},
    {"slow", 44100 * 0.998, [](int k, double t) { return k * t; }},
    // Stops asking for 300 ms after 5 s, then goes on as before.
    {"stall", 44100, [](int k, double t) { return k * t < 5.0 ? k * t : k * t + 0.3; }},
    // A server that is busy now and then: every seventh request comes 15 ms
    // late, the next one on time again.
    {"late", 44100, [](int k, double t) { return k * t + (k % 7 == 3 ? 0.015 : 0.0); }},
};

// The program on the simulated desktop, the mixer pulled by the simulated
// device at every Yield, and everything the device was given.
struct DeviceRig {
  testing::TempFolder folder;
  SimDesktop desktop{folder.Path()};
  DeviceClock clock{Mixer::kOutputRate, static_cast<int>(Mixer::kJoinFrames)};
  Mixer mixer{folder.Path(),
              {[this] { return clock.FrameAt(Nanoseconds(desktop.Elapsed())); }, false,
               [this] { return desktop.Elapsed(); }, [this] { return clock.GivenUp(); }}};
  std::vector<float> heard;  // stereo interleaved

  // `mayGiveUp`: the clock begins with the program, as a real run's does,
  // so a device that does not ask in time is given up.
  explicit DeviceRig(const DevicePattern& pattern, bool mayGiveUp = false) {
    if (mayGiveUp) clock.Begin(Nanoseconds(desktop.Elapsed()));
    const double period = kBlock / pattern.rate;
    desktop.OnYield([this, pattern, period] {
      while (pattern.at(requests_, period) <= desktop.Elapsed()) {
        clock.BlockRequested(Nanoseconds(pattern.at(requests_, period)), kBlock);
        desktop.Wake();  // as the real device does: the clock may have leapt
        block_.resize(2 * kBlock);
        mixer.Mix(block_.data(), kBlock);
        heard.insert(heard.end(), block_.begin(), block_.end());
        ++requests_;
      }
    });
  }
  static std::int64_t Nanoseconds(double seconds) { return std::llround(seconds * 1e9); }
  std::uint64_t Now() { return clock.FrameAt(Nanoseconds(desktop.Elapsed())); }
  void Run(double seconds) {
    const double until = desktop.Elapsed() + seconds;
    while (desktop.Elapsed() < until) desktop.Yield();
  }
  // Waits for a sound's end as a program does that wakes up `late`: it asks
  // while the sound plays, sleeps through the end and learns of it only
  // when it looks again.
  void WaitWakingLate(BufferId id, double late) {
    if (!mixer.IsPlaying(id)) return;
    Run(mixer.SecondsLeft(id) + late);
    while (mixer.IsPlaying(id)) desktop.Yield();
  }
  std::vector<std::uint64_t> Onsets() const { return testing::ClickOnsets(heard); }
  void WriteClick(const std::string& name, int sampleRate, int frames) const {
    testing::WriteClick(folder.Path(), name, sampleRate, frames);
  }

 private:
  int requests_ = 0;
  std::vector<float> block_;
};

// How late the program comes back from each unit, in turn: within the
// margin the clock keeps, and up to nearly a block beyond it.
constexpr double kLateness[] = {0.0, 0.002, 0.005, 0.009, 0.014, 0.020, 0.0035, 0.011};

// Each onset after the first (`what` i) comes exactly a unit after the one
// before whenever the device had not yet taken that frame (takenAt[i]) when
// the program played it, and in frames not yet taken otherwise. Returns how
// many of the exact ones the program played more than 3 ms late (late[i]).
int ExpectOnTheUnitsGrid(const std::vector<std::uint64_t>& onsets,
                         const std::vector<std::uint64_t>& takenAt, const std::vector<double>& late,
                         const char* what) {
  int lateOnTime = 0;
  for (std::size_t i = 1; i < onsets.size(); ++i) {
    const std::uint64_t unitEnd = onsets[i - 1] + 4410;
    if (unitEnd >= takenAt[i]) {
      EXPECT_EQ(onsets[i], unitEnd) << what << " " << i;
      lateOnTime += late[i] > 0.003;
    } else {
      EXPECT_GE(onsets[i], takenAt[i]) << what << " " << i;
    }
  }
  return lateOnTime;
}

class DeviceClockTest : public ::testing::TestWithParam<DevicePattern> {};

TEST_P(DeviceClockTest, PauseUnitsChainExactlyAtTheDevicesRate) {
  const DevicePattern& pattern = GetParam();
  DeviceRig rig(pattern);
  rig.WriteClick("spacer.wav", 22050, 2205);  // the click shows where each play begins
  Playback p{rig.desktop, rig.mixer};
  p.spacer = rig.mixer.LoadWave("spacer.wav");
  std::vector<double> ends;
  for (int i = 0; i < 200; ++i) {
    Pause(p, 1);
    ends.push_back(rig.desktop.Elapsed());
  }

  const auto onsets = rig.Onsets();
  ASSERT_GE(onsets.size(), 200u);
  for (std::size_t i = 1; i < 200; ++i) ASSERT_EQ(onsets[i] - onsets[i - 1], 4410u) << i;

  // Each tick lasts a pause unit of the device's time, to the millisecond the
  // game's loop polls at; a stalled device holds up one tick, not the rest.
  const double unit = 4410 / pattern.rate;
  const bool stalls = std::string(pattern.name) == "stall";
  int longTicks = 0;
  for (std::size_t i = 1; i < ends.size(); ++i) {
    const double tick = ends[i] - ends[i - 1];
    if (stalls && tick > unit + 0.25) {
      ++longTicks;
      // The stall, and at most the four blocks the clock ran ahead before it
      // waited, until it is back to its margin ahead of the device.
      EXPECT_LT(tick, unit + 0.3 + 0.1);
      continue;
    }
    EXPECT_NEAR(tick, unit, 0.0021) << "tick " << i;
  }
  EXPECT_EQ(longTicks, stalls ? 1 : 0);
}

// The program learns of a unit's end late and plays the next unit then (a
// late wake-up; the device's own lateness comes from the pattern).
// Whatever the delay, the unit is joined to the last one's end as long as
// the device has not yet taken the frames after that end; when it has, the
// unit starts in frames the device has yet to take, never in its past.
TEST_P(DeviceClockTest, AUnitPlayedLateIsJoinedWhileTheFramesAfterTheEndAreNotTaken) {
  DeviceRig rig(GetParam());
  rig.WriteClick("spacer.wav", 22050, 2205);
  Playback p{rig.desktop, rig.mixer};
  p.spacer = rig.mixer.LoadWave("spacer.wav");
  constexpr std::size_t kUnits = 160;
  std::vector<std::uint64_t> takenAtReplay;
  std::vector<double> lateAtReplay{0.0};
  for (std::size_t i = 0; i < kUnits; ++i) {
    takenAtReplay.push_back(rig.clock.Handed());
    rig.mixer.PlayOnce(p.spacer);
    lateAtReplay.push_back(kLateness[i % std::size(kLateness)]);
    rig.WaitWakingLate(p.spacer, lateAtReplay.back());
  }
  rig.Run(0.2);

  const auto onsets = rig.Onsets();
  ASSERT_EQ(onsets.size(), kUnits);
  const int lateJoins = ExpectOnTheUnitsGrid(onsets, takenAtReplay, lateAtReplay, "unit");
  // Most units that came back later than a few milliseconds still found the
  // end unmixed: the device takes a block at a time, 23 ms apart.
  EXPECT_GE(lateJoins, static_cast<int>(kUnits) / 4);
}

// A race tick: the program comes back from its unit (waking late, as above),
// starts the tick's sounds, then plays the next unit. What it starts begins on the
// frame its unit ended, as if it had come back on time, whenever that frame
// is not yet taken: the tick's sounds keep the units' rhythm exactly.
TEST_P(DeviceClockTest, SoundsATickStartsBeginWhereItsUnitEndedHoweverLateItCameBack) {
  DeviceRig rig(GetParam());
  testing::WriteSilence(rig.folder.Path(), "spacer.wav", 22050, 2205);
  rig.WriteClick("call.wav", 44100, 441);
  Playback p{rig.desktop, rig.mixer};
  p.spacer = rig.mixer.LoadWave("spacer.wav");
  const BufferId call = rig.mixer.LoadWave("call.wav");
  const BufferId engine = rig.mixer.LoadWave("spacer.wav");
  constexpr std::size_t kTicks = 120;
  std::vector<std::uint64_t> takenAtCall;
  std::vector<double> lateAtCall;
  rig.mixer.PlayOnce(p.spacer);
  for (std::size_t i = 0; i < kTicks; ++i) {
    lateAtCall.push_back(kLateness[i % std::size(kLateness)]);
    rig.WaitWakingLate(p.spacer, lateAtCall.back());
    takenAtCall.push_back(rig.clock.Handed());
    // A tick also stops and starts other sounds; none of it may move the
    // moment its sounds begin at.
    rig.mixer.StopBuffer(engine);
    rig.mixer.PlayOnce(call);
    rig.mixer.PlayLooping(engine);
    rig.mixer.PlayOnce(p.spacer);
  }
  rig.Run(0.2);

  const auto onsets = rig.Onsets();
  ASSERT_EQ(onsets.size(), kTicks);
  const int lateOnTime = ExpectOnTheUnitsGrid(onsets, takenAtCall, lateAtCall, "tick");
  EXPECT_GE(lateOnTime, static_cast<int>(kTicks) / 4);
}

// A prompt, then a pause timed by the timer (not by a sound), then the next
// sound: the pause is heard as long as it is, to within a block, on every
// device, also when the device stalls right after the prompt ends and the
// end stays unmixed long after the pause is over.
TEST_P(DeviceClockTest, ATimedPauseAfterASoundsEndKeepsItsLength) {
  DeviceRig rig(GetParam());
  constexpr int kPrompt = 8820;  // 0.2 s
  rig.WriteClick("prompt.wav", 44100, kPrompt);
  rig.WriteClick("next.wav", 44100, 100);
  Playback p{rig.desktop, rig.mixer};
  // The first prompt ends 30 ms after the stalling device stops asking, 5 s
  // in, on the program's clock, which runs up to four blocks ahead of the
  // device before it waits for it.
  while (rig.Now() + kPrompt < 5.03 * Mixer::kOutputRate) rig.desktop.Yield();
  const double pauses[] = {0.05, 0.1, 0.05, 0.1, 0.2};
  for (const double pause : pauses) {
    PlayWait(p, "prompt");
    WaitSeconds(p, pause);
    PlayWait(p, "next");
  }
  rig.Run(0.8);

  const auto onsets = rig.Onsets();
  ASSERT_EQ(onsets.size(), 2 * std::size(pauses));
  for (std::size_t i = 0; i < std::size(pauses); ++i) {
    const double heard =
        static_cast<double>(onsets[2 * i + 1]) - static_cast<double>(onsets[2 * i] + kPrompt);
    EXPECT_NEAR(heard, pauses[i] * Mixer::kOutputRate, kBlock) << "pause " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceClockTest, ::testing::ValuesIn(kPatterns),
                         [](const auto& param) { return std::string(param.param.name); });

// A stream the sound server is slow to start (no request for 2.5 s): the
// device is given up at 1.5 s and the program goes on on the wall clock;
// when the device asks after all it is taken back. The program's clock never
// goes back, and what the program plays from then on is heard, its pause
// units chained exactly.
TEST(DeviceClock, ADeviceGivenUpIsTakenBackWhenItAsksAfterAll) {
  const DevicePattern lateStart = {"late start", 44100,
                                   [](int k, double t) { return 2.5 + k * t; }};
  DeviceRig rig(lateStart, true);
  rig.WriteClick("spacer.wav", 22050, 2205);
  Playback p{rig.desktop, rig.mixer};
  p.spacer = rig.mixer.LoadWave("spacer.wav");
  std::uint64_t before = 0;
  bool givenUp = false;
  int startedOnceAsked = 0;
  for (int i = 0; i < 50; ++i) {
    startedOnceAsked += rig.desktop.Elapsed() >= 2.5;
    Pause(p, 1);
    const std::uint64_t now = rig.Now();
    ASSERT_GE(now, before) << "unit " << i;
    before = now;
    givenUp = givenUp || rig.clock.GivenUp();
  }
  EXPECT_TRUE(givenUp);
  EXPECT_FALSE(rig.clock.GivenUp());
  EXPECT_TRUE(rig.clock.Revived());
  // The clock stood still until it gave the device up, then the units went
  // on; those the program started once the device asked are all heard.
  const auto onsets = rig.Onsets();
  EXPECT_GE(startedOnceAsked, 30);
  ASSERT_NEAR(static_cast<double>(onsets.size()), startedOnceAsked, 1.0);
  for (std::size_t i = 1; i < onsets.size(); ++i) EXPECT_EQ(onsets[i] - onsets[i - 1], 4410u) << i;
}

TEST(DeviceClock, SoundsStartAndStopAtTheProgramsFrameNotAtBlockBoundaries) {
  DeviceRig rig(kEven);
  rig.WriteClick("click.wav", 44100, 100);
  // Every 37 ms, out of step with the device's 23.2 ms blocks.
  std::vector<std::uint64_t> starts;
  for (int i = 0; i < 20; ++i) {
    rig.Run(0.037);
    starts.push_back(rig.Now());
    rig.mixer.PlayOnce(rig.mixer.LoadWave("click.wav"));
  }
  rig.Run(0.1);
  EXPECT_EQ(rig.Onsets(), starts);

  // A tone stopped at the program's frame sounds up to it, then fades.
  testing::WriteTone(rig.folder.Path(), "tone.wav", 44100, 4410, 441, 0.4);
  const BufferId tone = rig.mixer.LoadWave("tone.wav");
  rig.mixer.PlayLooping(tone);
  rig.Run(0.05);
  const std::uint64_t stop = rig.Now();
  rig.mixer.StopBuffer(tone);
  rig.Run(0.1);
  double before = 0;
  for (std::uint64_t f = stop - 100; f < stop; ++f)
    before = std::max(before, std::abs(double{rig.heard[2 * f]}));
  EXPECT_GT(before, 0.35);
  for (std::uint64_t f = stop + Mixer::kRampFrames; f < rig.heard.size() / 2; ++f) {
    ASSERT_EQ(rig.heard[2 * f], 0.0f) << f - stop << " frames after the stop";
  }
}

// Of two sounds that end a millisecond apart, what the program starts right
// after waiting for one begins at that one's end, also when the other has
// ended by then too: an end it did not wait for moves nothing. What it
// starts a millisecond later, after a wait of its own, begins then.
TEST(DeviceClock, WhatTheProgramStartsRightAfterAnEndItWaitedForBeginsAtThatEnd) {
  struct Case {
    const char* waitedFor;
    std::uint64_t looksAt;   // frames after the start of the two sounds
    std::uint64_t startsAt;  // the same
  };
  for (const Case c :
       {Case{"word", 4454, 4454}, Case{"spacer", 4410, 4410}, Case{"spacer", 4480, 4410}}) {
    SCOPED_TRACE(std::string(c.waitedFor) + " looks at " + std::to_string(c.looksAt));
    DeviceRig rig(kEven);
    testing::WriteSilence(rig.folder.Path(), "spacer.wav", 44100, 4410);
    rig.WriteClick("word.wav", 44100, 4454);  // ends a millisecond after the unit
    rig.WriteClick("next.wav", 44100, 100);
    rig.Run(0.1);
    const BufferId spacer = rig.mixer.LoadWave("spacer.wav");
    const BufferId word = rig.mixer.LoadWave("word.wav");
    const BufferId waited = std::string(c.waitedFor) == "word" ? word : spacer;
    const std::uint64_t start = rig.Now();
    rig.mixer.PlayOnce(spacer);
    rig.mixer.PlayOnce(word);
    ASSERT_TRUE(rig.mixer.IsPlaying(waited));
    while (rig.Now() < start + c.looksAt) rig.desktop.Yield();
    ASSERT_FALSE(rig.mixer.IsPlaying(waited));
    ASSERT_LE(rig.mixer.NextMixFrame(), start + 4410) << "the ends are still to be mixed";
    rig.mixer.PlayOnce(rig.mixer.LoadWave("next.wav"));
    rig.Run(0.001);
    const std::uint64_t later = rig.Now();
    rig.mixer.PlayOnce(rig.mixer.LoadWave("next.wav"));
    rig.Run(0.1);
    const auto onsets = rig.Onsets();
    ASSERT_EQ(onsets.size(), 3u);
    EXPECT_EQ(onsets[0], start);
    EXPECT_EQ(onsets[1] - onsets[0], c.startsAt);
    EXPECT_EQ(onsets[2], later);
  }
}

}  // namespace
}  // namespace velo
