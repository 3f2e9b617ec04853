/*
 * Checks the wave parser on files built in memory, then the mixer's loading of files from a
 * temporary folder. The parser must give exact figures for plain PCM and nothing at all for a
 * damaged file. The mixer turns such a failure into a silent buffer, and it must notice files that
 * change, appear or vanish between loads.
 */
#include "sound/wave_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "sound/mixer.h"
#include "support/temp_folder.h"
#include "support/wave_writer.h"

namespace velo {
namespace {

using testing::TempFolder;
using testing::WaveBytes;

// Gives null when the bytes are refused. The span only views the string, so the string has to live
// until the call returns.
std::unique_ptr<WaveData> Parse(const std::string& bytes) {
  return ParseWave(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Writes the value lowest byte first, as RIFF stores it: 0x7FFFFFFF becomes FF FF FF 7F. The four
// bytes must already exist in the string.
void Patch32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

TEST(WaveFile, ReadsTheFiguresOfEveryPlainPcmShape) {
  struct Case {
    int rate, channels, bits;
    std::size_t samples;
    std::int64_t frames, bytes, ms;
  };
  // Samples count every channel, frames do not: 882 stereo samples are 441 frames, 1764 bytes at
  // 16 bits, and 441 / 44100 s = 10 ms. In the last case 7 bytes make 3 whole frames of 2 bytes,
  // and 3 / 8000 s comes to 0 ms, yet dataBytes stays 7.
  const Case cases[] = {
      {11025, 1, 16, 11025, 11025, 22050, 1000},
      {22050, 1, 8, 2205, 2205, 2205, 100},
      {44100, 2, 16, 882, 441, 1764, 10},
      {8000, 2, 8, 7, 3, 7, 0},  // an odd byte at the end is not a frame
  };
  for (const auto& c : cases) {
    const auto wave =
        Parse(WaveBytes(c.rate, c.channels, c.bits, std::vector<double>(c.samples, 0.25)));
    ASSERT_TRUE(wave) << c.rate;
    EXPECT_EQ(wave->sampleRate, c.rate);
    EXPECT_EQ(wave->channels, c.channels);
    EXPECT_EQ(wave->bitsPerSample, c.bits);
    EXPECT_EQ(wave->frames, c.frames);
    EXPECT_EQ(wave->dataBytes, c.bytes);
    EXPECT_EQ(wave->durationMs, c.ms);
    EXPECT_FALSE(wave->silent);
    // The tolerance leaves room for 8-bit samples, whose steps are about 0.008.
    EXPECT_NEAR(wave->samples[0], 0.25, 0.01);
  }
}

TEST(WaveFile, RejectsEveryDamagedOrForeignFile) {
  const std::string good = WaveBytes(11025, 1, 16, std::vector<double>(100, 0.1));
  // Damages a fresh copy, so each case starts from the good file. The offsets used below rely on
  // the plain 44-byte header: format at 20, channels at 22, rate at 24, block align at 32, bits at
  // 34, data size at 40.
  auto with = [&](auto change) {
    std::string bytes = good;
    change(bytes);
    return bytes;
  };
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"header only", good.substr(0, 30)},
      {"truncated data", good.substr(0, good.size() - 10)},
      {"not RIFF", with([](std::string& b) { b[0] = 'X'; })},
      {"compressed format", with([](std::string& b) { b[20] = 2; })},
      {"24-bit", with([](std::string& b) { b[34] = 24; })},
      {"six channels", with([](std::string& b) { b[22] = 6; })},
      {"zero rate", with([](std::string& b) { Patch32(b, 24, 0); })},
      {"block align wrong", with([](std::string& b) { b[32] = 7; })},
      {"huge data size", with([](std::string& b) { Patch32(b, 40, 0xFFFFFFF0u); })},
      {"huge fmt size", with([](std::string& b) { Patch32(b, 16, 0x7FFFFFFFu); })},
      {"no data chunk", with([](std::string& b) { std::memcpy(&b[36], "junk", 4); })},
  };
  for (const auto& [what, bytes] : cases) EXPECT_FALSE(Parse(bytes)) << what;
}

TEST(WaveFile, ABadOrMissingFileLoadsAsASilentBufferThatReadsZero) {
  TempFolder folder;
  // These 16 bytes end right after the "fmt " tag, before the chunk's size.
  folder.Write("broken.wav", "RIFF....WAVEfmt ");
  Mixer mixer(folder.Path(), Mixer::Stopped());
  for (const char* name : {"broken.wav", "missing.wav"}) {
    const BufferId id = mixer.LoadWave(name);
    // A failed load still gives a positive id, so callers can use it like any other buffer.
    EXPECT_GT(id, 0);
    EXPECT_EQ(mixer.DurationMs(id), 0);
    EXPECT_EQ(mixer.SampleCount(id), 0);
    EXPECT_EQ(mixer.ByteCount(id), 0);
    EXPECT_EQ(mixer.BitsPerSample(id), 0);
    EXPECT_EQ(mixer.ChannelCount(id), 0);
    mixer.PlayOnce(id);
    EXPECT_FALSE(mixer.IsPlaying(id));
    mixer.PlayLooping(id);  // must not divide by a zero length
    mixer.SetFrequency(id, 22050);
    mixer.StopAll();
  }
}

TEST(WaveFile, LoadingTheSameFileAgainSharesItsData) {
  TempFolder folder;
  testing::WriteTone(folder.Path(), "wtt.wav", 11025, 11025, 440);
  Mixer mixer(folder.Path(), Mixer::Stopped());
  const BufferId first = mixer.LoadWave("wtt.wav");
  // The other case must find the same file, even where the file system tells the two names apart.
  const BufferId second = mixer.LoadWave("WTT.wav");
  EXPECT_NE(first, second);
  EXPECT_EQ(mixer.SampleCount(second), 11025);
  // A changed file is read again.
  testing::WriteTone(folder.Path(), "wtt.wav", 11025, 5000, 440);
  EXPECT_EQ(mixer.SampleCount(mixer.LoadWave("wtt.wav")), 5000);
  // The buffer loaded before the change keeps its old data; only new loads see the shorter file.
  EXPECT_EQ(mixer.SampleCount(first), 11025);
}

TEST(WaveFile, FilesAddedOrRenamedAfterTheFirstLoadAreStillFound) {
  TempFolder folder;
  testing::WriteTone(folder.Path(), "wtt.wav", 11025, 11025, 440);
  Mixer mixer(folder.Path(), Mixer::Stopped());
  ASSERT_EQ(mixer.SampleCount(mixer.LoadWave("wtt.wav")), 11025);
  // Not in the folder when it was first listed.
  testing::WriteTone(folder.Path(), "later.wav", 11025, 3000, 440);
  EXPECT_EQ(mixer.SampleCount(mixer.LoadWave("later.wav")), 3000);
  // Gone under the listed name, back under another case.
  std::filesystem::remove(folder.Path() / "wtt.wav");
  testing::WriteTone(folder.Path(), "WTT.WAV", 11025, 2000, 440);
  EXPECT_EQ(mixer.SampleCount(mixer.LoadWave("wtt.wav")), 2000);
  std::filesystem::remove(folder.Path() / "WTT.WAV");
  // With the file gone, data from the earlier loads must not be served in its place.
  EXPECT_EQ(mixer.SampleCount(mixer.LoadWave("wtt.wav")), 0);
}

}  // namespace
}  // namespace velo
