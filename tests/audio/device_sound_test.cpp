// The sound control of a real run, in real time: SDL's dummy audio driver
// stands in for a sound card (it pulls blocks from a thread at the device's
// pace), a driver that does not exist for a machine without sound, and every
// check listens to the recording VELO7_RECORD makes of what was played.
#include "sound/device_sound.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <ostream>
#include <thread>

#include "audio/playback.h"
#include "sim/sim_desktop.h"
#include "sound/audio_device.h"
#include "sound/device_clock.h"
#include "sound/mixer.h"
#include "sound/wave_file.h"
#include "support/listening.h"
#include "support/processes.h"
#include "support/temp_folder.h"
#include "support/wave_writer.h"

namespace velo {
namespace {

// A game folder and a recordings folder, and a desktop whose waits last as
// long in real time as they are long, as the live one's do: each millisecond
// step waits until real time has caught up with it.
struct LiveRig {
  testing::TempFolder folder;
  SimDesktop desktop{folder.Path()};
  testing::ScopedEnvironment record{"VELO7_RECORD", (folder.Path() / "recordings").string()};

  LiveRig() {
    desktop.OnYield([this, start = std::chrono::steady_clock::now()] {
      std::this_thread::sleep_until(start + std::chrono::duration<double>(desktop.Elapsed()));
    });
  }
  std::vector<std::filesystem::path> Recordings() const {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / "recordings")) {
      if (entry.path().extension() == ".wav") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
  }
  void PlayToEnd(SoundControl& sound, BufferId id) {
    sound.PlayOnce(id);
    while (sound.IsPlaying(id)) desktop.Yield();
  }
};

// The header sizes agree with the file: RIFF covers everything after its own
// 8 bytes, and the data chunk holds at most what follows the 44-byte header.
void ExpectConsistentHeader(const std::filesystem::path& file, bool complete) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> header(44);
  ASSERT_TRUE(in.read(reinterpret_cast<char*>(header.data()), 44)) << file;
  auto le32 = [&](int at) {
    return static_cast<std::uint64_t>(header[at]) | header[at + 1] << 8 | header[at + 2] << 16 |
           static_cast<std::uint64_t>(header[at + 3]) << 24;
  };
  const std::uint64_t size = std::filesystem::file_size(file);
  const std::uint64_t data = le32(40);
  EXPECT_EQ(le32(4), data + 36);
  EXPECT_GT(data, 0u);
  if (complete) {
    EXPECT_EQ(data, size - 44);
  } else {
    EXPECT_LE(data, size - 44);
  }
}

// Beside the recording of a device, when each block was taken: every block
// of the recording in order, the program's clock then ahead of what the
// device had taken by its margin and at most four blocks, the wall clock
// going forward. The silent output has no device, so no such file.
void ExpectBlockTimes(const std::filesystem::path& recording, const WaveData& wave, bool device) {
  auto path = recording;
  path.replace_extension(".blocks.txt");
  if (!device) {
    EXPECT_FALSE(std::filesystem::exists(path));
    return;
  }
  std::ifstream in(path);
  std::uint64_t first = 0, clock = 0, expectedFirst = 0;
  std::int64_t wall = 0, lastWall = 0;
  while (in >> first >> clock >> wall) {
    ASSERT_EQ(first, expectedFirst);
    const std::uint64_t taken = first + 1024;
    EXPECT_GE(clock, taken + Mixer::kJoinFrames) << first;
    EXPECT_LE(clock, taken + Mixer::kJoinFrames + 4 * 1024) << first;
    EXPECT_GE(wall, lastWall) << first;
    lastWall = wall;
    expectedFirst = taken;
  }
  EXPECT_EQ(static_cast<std::int64_t>(expectedFirst), wave.frames);
}

struct OutputCase {
  const char* name;
  const char* driver;
  bool deviceOpens;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const OutputCase& output, std::ostream* out) {
  *out << output.name;
}

class DeviceSoundTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(DeviceSoundTest, PauseUnitsChainExactlyInWhatIsPlayed) {
  LiveRig rig;
  testing::ScopedEnvironment driver("SDL_AUDIODRIVER", GetParam().driver);
  // SDL's disk driver starts, then fails to open its device: it cannot
  // create its output file there, as a sound card that is gone would fail.
  testing::ScopedEnvironment diskFile("SDL_DISKAUDIOFILE", "/nonexistent/velo7/out.raw");
  // A click at the start of the spacer shows where each play begins.
  testing::WriteClick(rig.folder.Path(), "spacer.wav", 22050, 2205);
  constexpr int kUnits = 10;
  {
    auto sound = OpenDeviceSound(rig.folder.Path(), "velo7test", [&rig] { rig.desktop.Wake(); });
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO) != 0, GetParam().deviceOpens);
    Playback p{rig.desktop, *sound};
    p.spacer = sound->LoadWave("spacer.wav");
    Pause(p, kUnits);
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the device is closed with the sound control";

  const auto files = rig.Recordings();
  ASSERT_EQ(files.size(), 1u);
  ExpectConsistentHeader(files[0], true);
  const auto wave = LoadWaveFile(files[0]);
  ASSERT_TRUE(wave);
  EXPECT_EQ(wave->sampleRate, 44100);
  EXPECT_EQ(wave->channels, 2);
  std::vector<std::int64_t> onsets;
  for (const std::uint64_t onset : testing::ClickOnsets(wave->samples)) {
    onsets.push_back(static_cast<std::int64_t>(onset));
  }
  ASSERT_EQ(onsets.size(), static_cast<std::size_t>(kUnits));
  // Each unit is joined to the last when the program comes back before the
  // device has taken the frames after its end. On a busy machine the test's
  // thread may now and then be later than that; the unit then lasts longer,
  // never shorter. (The virtual-clock tests show the chaining is exact
  // whenever it is in time.)
  int exact = 0;
  for (std::size_t i = 1; i < onsets.size(); ++i) {
    EXPECT_GE(onsets[i] - onsets[i - 1], 4410);
    exact += onsets[i] - onsets[i - 1] == 4410;
  }
  EXPECT_GE(exact, kUnits - 3);
  // The program went on when the last unit ended on its clock. A device had
  // taken up to then, less the lead the clock keeps over it (a margin and at
  // most four blocks); the silent output had rendered up to the moment it
  // closed. Either way the clock kept to the output's pace.
  const std::int64_t after = wave->frames - (onsets.back() + 4410);
  EXPECT_GE(after, -static_cast<std::int64_t>(Mixer::kJoinFrames + 4 * 1024));
  EXPECT_LE(after, 4 * 1024);

  ExpectBlockTimes(files[0], *wave, GetParam().deviceOpens);
}

INSTANTIATE_TEST_SUITE_P(Outputs, DeviceSoundTest,
                         ::testing::Values(OutputCase{"Device", "dummy", true},
                                           OutputCase{"NoDriver", "velo7-no-such-driver", false},
                                           OutputCase{"DeviceFailsToOpen", "disk", false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(DeviceSound, EachSoundControlOfARunIsRecordedAsItWasPlayed) {
  LiveRig rig;
  testing::ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
  testing::WriteTone(rig.folder.Path(), "tone.wav", 44100, 13230, 1000, 0.5);
  for (std::int32_t pan : {-9999, 9999}) {
    auto sound = OpenDeviceSound(rig.folder.Path(), "velo7test");
    const BufferId tone = sound->LoadWave("tone.wav");
    sound->SetPan(tone, pan);
    rig.PlayToEnd(*sound, tone);
    if (pan < 0) {
      // Still open: once the recorder has written the tone out, what is on
      // disk so far is already a valid file.
      const auto file = rig.Recordings().at(0);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (std::filesystem::file_size(file) < 44 + 4 * 13230 &&
             std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      ExpectConsistentHeader(file, false);
    }
  }

  const auto files = rig.Recordings();
  ASSERT_EQ(files.size(), 2u);
  // One run: the same program, date, time and process, numbered in order.
  const std::string first = files[0].filename().string();
  const std::string second = files[1].filename().string();
  EXPECT_EQ(first.substr(0, first.size() - 6), second.substr(0, second.size() - 6));
  EXPECT_EQ(first.substr(first.size() - 6), "-1.wav");
  EXPECT_EQ(second.substr(second.size() - 6), "-2.wav");
  EXPECT_EQ(first.rfind("velo7test-", 0), 0u);

  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(files[side]);
    ExpectConsistentHeader(files[side], true);
    const auto wave = LoadWaveFile(files[side]);
    ASSERT_TRUE(wave);
    EXPECT_GE(wave->frames, 13230);
    // A tone of 0.5 has an RMS of 0.35; over the whole file a little less.
    EXPECT_GT(testing::Rms(wave->samples, side), 0.2);
    EXPECT_EQ(testing::Rms(wave->samples, 1 - side), 0.0);
  }
}

// A device that opens but never asks for a block, as a sound server may
// leave a stream that never starts, on a device clock of its own.
class DeviceThatNeverAsks final : public AudioDevice {
 public:
  Mixer::Clock Clock() override {
    return {[this] {
              const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                           std::chrono::steady_clock::now().time_since_epoch())
                                           .count();
              clock_.Begin(now);
              return clock_.FrameAt(now);
            },
            false,
            {},
            [this] { return clock_.GivenUp(); }};
  }
  void Start(Mixer& /*mixer*/) override {}
  std::string Driver() const override { return "never-asks"; }

 private:
  DeviceClock clock_{Mixer::kOutputRate, static_cast<int>(Mixer::kJoinFrames)};
};

// The device is given up once it has asked for nothing for a while, and the
// game goes on, silent, on the wall clock: waits for sounds' ends end, the
// player is told once, with the driver's name, and the run is still recorded.
TEST(DeviceSound, ADeviceThatNeverAsksForSoundIsGivenUpAndTheGameGoesOn) {
  LiveRig rig;
  rig.desktop.SetTimeLimit(5);  // a wait that never ends fails rather than hangs
  testing::WriteClick(rig.folder.Path(), "spacer.wav", 22050, 2205);
  ::testing::internal::CaptureStderr();
  {
    auto sound = OpenDeviceSound(rig.folder.Path(), "velo7test", {},
                                 [](const std::string&, std::string&, AudioDevice::BlockNote) {
                                   return std::make_unique<DeviceThatNeverAsks>();
                                 });
    Playback p{rig.desktop, *sound};
    p.spacer = sound->LoadWave("spacer.wav");
    EXPECT_NO_THROW(Pause(p, 3));
    // Given up at 1.5 s, when the first unit had long ended on the wall clock.
    EXPECT_GE(rig.desktop.Elapsed(), 1.5);
    EXPECT_LT(rig.desktop.Elapsed(), 2.5);
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("velo7test: "), std::string::npos) << said;
  EXPECT_NE(said.find("never-asks"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

  const auto files = rig.Recordings();
  ASSERT_EQ(files.size(), 1u);
  const auto wave = LoadWaveFile(files[0]);
  ASSERT_TRUE(wave);
  EXPECT_EQ(testing::ClickOnsets(wave->samples).size(), 3u);
}

}  // namespace
}  // namespace velo
