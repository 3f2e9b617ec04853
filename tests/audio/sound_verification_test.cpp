/*
 * Checks the comparison of each sound's five figures with a table of expected ones. A scripted
 * sound control stands in for the mixer first, so the tests can change one figure and assert the
 * exact order of loads and reads. The later tests run the same check on a real Mixer, once over
 * the delivered folder and once over a folder expected to hold none of the sounds. The list test
 * pins which sounds each check covers.
 */
#include "audio/sound_verification.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "audio/expected_sounds.h"
#include "sim/sound_pack.h"
#include "sound/mixer.h"

namespace velo {
namespace {

// A sound control whose figures are scripted per sound, recording the loads
// and reads the check makes.
class FiguresControl final : public SoundControl {
 public:
  // Indexed as the reads below number them: duration, samples, bytes, bits, channels. A name
  // without an entry reads as zero throughout.
  std::map<std::string, std::array<std::int64_t, 5>> figures;
  std::vector<std::string> log;

  // Cuts the four characters of the extension, so the log and the figures use the bare name. Ids
  // are one-based positions in names_: the first load gives 1, which leaves 0 free to mean that no
  // buffer is kept.
  BufferId LoadWave(const std::string& fileName) override {
    names_.push_back(fileName.substr(0, fileName.size() - 4));
    log.push_back("load " + names_.back());
    return static_cast<BufferId>(names_.size());
  }
  void PlayOnce(BufferId) override {}
  void PlayLooping(BufferId) override {}
  void StopBuffer(BufferId) override {}
  void StopAll() override {}
  bool IsPlaying(BufferId) override { return false; }
  void SetVolume(BufferId, std::int32_t) override {}
  void SetFrequency(BufferId, std::int32_t) override {}
  void SetPan(BufferId, std::int32_t) override {}
  std::int64_t DurationMs(BufferId id) override { return Read(id, 0); }
  std::int64_t SampleCount(BufferId id) override { return Read(id, 1); }
  std::int64_t ByteCount(BufferId id) override { return Read(id, 2); }
  std::int64_t BitsPerSample(BufferId id) override { return Read(id, 3); }
  std::int64_t ChannelCount(BufferId id) override { return Read(id, 4); }

  // Scripts a sound to read exactly as the table says. The table holds its figures as text, hence
  // the conversion. A name not in the table ends only this helper, with a failure recorded; the
  // calling test goes on.
  void Deliver(const std::string& name) {
    const ExpectedSound* expected = FindExpectedSound(name);
    ASSERT_NE(expected, nullptr) << name;
    for (int i = 0; i < 5; ++i) figures[name][i] = std::stoll(std::string(expected->figures[i]));
  }

 private:
  // The id must come from LoadWave, since id - 1 is used as an index unchecked. The read is logged
  // before the lookup, so reads of unscripted sounds show up too.
  std::int64_t Read(BufferId id, int which) {
    const std::string& name = names_[static_cast<std::size_t>(id) - 1];
    log.push_back("read " + name + " " + std::to_string(which));
    const auto found = figures.find(name);
    return found == figures.end() ? 0 : found->second[static_cast<std::size_t>(which)];
  }
  std::vector<std::string> names_;
};

TEST(SoundVerification, TheListsHoldEachSoundOnceAndTheRaceListIsPartOfTheLaunchers) {
  std::set<std::string> launcher;
  std::size_t total = 0;
  // 4 + 1 + 1 + 91 = 97. The set below drops repeats, so its size matches the total only if no
  // name occurs twice, within a stretch or across two.
  const std::size_t sizes[] = {4, 1, 1, 91};
  for (int stretch = 1; stretch <= 4; ++stretch) {
    const auto items = LauncherVerificationStretch(stretch);
    EXPECT_EQ(items.size(), sizes[stretch - 1]);
    for (const auto& item : items) launcher.insert(item.name);
    total += items.size();
  }
  EXPECT_EQ(total, 97u);
  EXPECT_EQ(launcher.size(), 97u);
  for (const char* unlisted : {"warn3", "million", "ptnoltr"})
    EXPECT_FALSE(launcher.count(unlisted));

  // The six ids are buffers already loaded. They must land on the first six items in the order
  // given; the other 15 carry 0 and have to be loaded.
  const auto race = RaceVerificationList({1, 2, 3, 4, 5, 6});
  ASSERT_EQ(race.size(), 21u);
  for (std::size_t i = 0; i < race.size(); ++i) {
    EXPECT_TRUE(launcher.count(race[i].name)) << race[i].name;
    EXPECT_EQ(race[i].kept, i < 6 ? static_cast<BufferId>(i + 1) : 0);
  }
}

TEST(SoundVerification, StopsAtTheFirstDifferingFigure) {
  FiguresControl sound;
  for (const char* name : {"ahhh", "crash", "explode"}) sound.Deliver(name);
  // Index 4 is read last, so all five reads of "crash" happen before the mismatch shows, and
  // "explode" must not even be loaded.
  sound.figures["crash"][4] = 2;  // the channel count alone differs
  EXPECT_FALSE(VerifySoundFiles(sound, {{"ahhh"}, {"crash"}, {"explode"}}));
  EXPECT_EQ(sound.log, (std::vector<std::string>{"load ahhh", "read ahhh 0", "read ahhh 1",
                                                 "read ahhh 2", "read ahhh 3", "read ahhh 4",
                                                 "load crash", "read crash 0", "read crash 1",
                                                 "read crash 2", "read crash 3", "read crash 4"}));

  sound.figures["crash"][4] = 1;
  sound.log.clear();
  // Id 2 is the "crash" buffer from the first call. Clearing the log leaves names_ alone, so the
  // id still resolves.
  EXPECT_TRUE(VerifySoundFiles(sound, {{"ahhh"}, {"crash", 2}, {"explode"}}));
  // A kept buffer is read, not loaded again.
  EXPECT_EQ(std::count(sound.log.begin(), sound.log.end(), "load crash"), 0);
  // A name the table does not know fails the check rather than being skipped.
  EXPECT_FALSE(VerifySoundFiles(sound, {{"ahhh"}, {"not-a-game-sound"}}));
}

TEST(SoundVerification, TheDeliveredSoundsMatchTheTable) {
  Mixer mixer(DeliveredSoundsFolder(), Mixer::Stopped());
  std::ostringstream report;
  EXPECT_EQ(ReportSoundMismatches(mixer, report), 0) << report.str();
  for (int stretch = 1; stretch <= 4; ++stretch) {
    EXPECT_TRUE(VerifySoundFiles(mixer, LauncherVerificationStretch(stretch))) << stretch;
  }
}

TEST(SoundVerification, AMissingFileFailsAndIsReportedWithItsFigures) {
  Mixer mixer(std::filesystem::temp_directory_path(), Mixer::Stopped());
  EXPECT_FALSE(VerifySoundFiles(mixer, LauncherVerificationStretch(2)));
  std::ostringstream report;
  // Unlike VerifySoundFiles, the report does not stop at the first difference: it counts all 97
  // sounds. A missing file reads as zeros, which is where "found 0" comes from.
  EXPECT_EQ(ReportSoundMismatches(mixer, report), 97);
  EXPECT_NE(report.str().find("velo7.wav: channels expected 1, found 0"), std::string::npos)
      << report.str();
}

}  // namespace
}  // namespace velo
