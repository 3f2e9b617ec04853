#include "launcher/speech_rate.h"

#include <gtest/gtest.h>

#include "audio/settings.h"
#include "launcher/launcher_rig.h"

namespace velo {
namespace {

using testing::LauncherRig;
using testing::TokenCommandLine;

constexpr char kSlower[] = "83";
constexpr char kFaster[] = "70";
constexpr char kKeep[] = "75";

// Back from a race, speakers settled, the speech-rate file holding `stored`.
struct RateRig : LauncherRig {
  explicit RateRig(const std::string& stored) : LauncherRig(TokenCommandLine()) {
    folder.Write("speakcfg.txt", "1\r\n");
    folder.Write("speechsp.txt", stored);
  }

  // Chooses 6, answers the "speech" prompts with `keys` and, when the menu is
  // spoken again, chooses a track to end the run.
  void Script(const std::vector<std::string>& keys) {
    desktop.PressOnSound("pnoc", "54", 0.05);
    for (const auto& key : keys) desktop.PressOnSound("speech", key, 0.05);
    desktop.PressOnSound("pnoc", "49", 0.05);
  }

  std::vector<std::int64_t> RatesOf(const std::string& sound) const {
    std::vector<std::int64_t> rates;
    for (const auto& heard : Heard()) {
      if (heard.sound == sound) rates.push_back(heard.rate);
    }
    return rates;
  }
};

TEST(SpeechRate, SAndFStepBy500WithinLimitsTestedBeforeTheStepAndKWritesTheRate) {
  const struct {
    const char* stored;
    std::vector<std::string> keys;
    std::vector<std::int64_t> speechRates;  // of each "speech" prompt heard
    const char* written;
  } cases[] = {
      {"11025\r\n", {kSlower, kKeep}, {11025, 10525}, "10525\r\n"},
      {"525\r\n", {kSlower, kSlower, kKeep}, {525, 25, 25}, "25\r\n"},
      {"500\r\n", {kSlower, kFaster, kKeep}, {500, 500, 1000}, "1000\r\n"},
      {"79025\r\n", {kFaster, kFaster, kKeep}, {79025, 79525, 79525}, "79525\r\n"},
      {"79500\r\n", {kFaster, kSlower, kKeep}, {79500, 79500, 79000}, "79000\r\n"},
      // Above what the menu reaches: F does nothing, S lowers it from there.
      {"90000\r\n", {kFaster, kSlower, kKeep}, {90000, 90000, 89500}, "89500\r\n"},
      // Other keys only repeat the prompt; K writes the file even unchanged.
      {" 11025 \r\n", {"65", "27", "49", kKeep}, {11025, 11025, 11025, 11025}, "11025\r\n"},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("stored ") + c.stored);
    RateRig rig(c.stored);
    rig.Script(c.keys);
    EXPECT_EQ(rig.Run(), 0);

    EXPECT_EQ(rig.RatesOf("speech"), c.speechRates);
    // The new rate is in force at once for everything spoken afterwards.
    EXPECT_EQ(rig.RatesOf("pnoc"),
              (std::vector<std::int64_t>{c.speechRates.front(), c.speechRates.back()}));
    EXPECT_EQ(rig.folder.Read("speechsp.txt"), c.written);
    ASSERT_EQ(rig.desktop.Started().size(), 1u);
  }
}

// A file holding no rate, or one so slow that a single word would last
// hours and the game would seem hung, is taken for a missing one: 11025,
// written anew. Any other rate is taken as it is and the file left alone,
// however fast (the sound control plays what it cannot reach at its fastest).
TEST(SpeechRate, ARateBelow25OrNoRateIsTheDefaultAndWrittenAnewAnyOtherIsKept) {
  const struct {
    const char* stored;
    std::int64_t heard;
    const char* after;
  } cases[] = {
      {"0\r\n", 11025, "11025\r\n"},         {"-500\r\n", 11025, "11025\r\n"},
      {"0x2B11\r\n", 11025, "11025\r\n"},    {"24.9\r\n", 11025, "11025\r\n"},
      {"12abc\r\n", 11025, "11025\r\n"},     {"25\r\n", 25, "25\r\n"},
      {" 79525 \r\n", 79525, " 79525 \r\n"}, {"79526\r\n", 79526, "79526\r\n"},
      {"90000\r\n", 90000, "90000\r\n"},     {"1e9\r\n", 1000000000, "1e9\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    RateRig rig(c.stored);
    rig.desktop.PressOnSound("pnoc", "49", 0.05);
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.RatesOf("pnoc"), std::vector<std::int64_t>{c.heard});
    EXPECT_EQ(rig.folder.Read("speechsp.txt"), c.after);
    // A race program started next reads the same rate.
    EXPECT_EQ(ReadSpeechRate(rig.folder.Path(), rig.folder.Path()), c.heard);
  }
}

TEST(SpeechRate, PromptsFollowEachOtherAfterThreeTenthsOfASecond) {
  RateRig rig("11025\r\n");
  rig.Script({kFaster, kKeep});
  EXPECT_EQ(rig.Run(), 0);

  const auto heard = rig.Heard();
  ASSERT_EQ(rig.HeardNames(), (std::vector<std::string>{"pnoc", "speech", "speech", "pnoc"}));
  EXPECT_NEAR(heard[1].start - heard[0].end, 0.3, 0.004);
  EXPECT_NEAR(heard[2].start - heard[1].end, 0.3, 0.004);
  EXPECT_TRUE(heard[2].cut);
  EXPECT_NEAR(heard[3].start - heard[2].end, 0.2, 0.004);
}

TEST(SpeechRate, FromTheDefaultTheSlowestRateIs25AndTheFastest79525) {
  const struct {
    const char* key;
    int presses;
    const char* written;
  } cases[] = {{kSlower, 30, "25\r\n"}, {kFaster, 150, "79525\r\n"}};

  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    RateRig rig("11025\r\n");
    std::vector<std::string> keys(static_cast<std::size_t>(c.presses), c.key);
    keys.push_back(kKeep);
    rig.Script(keys);
    EXPECT_EQ(rig.Run(600.0), 0);
    EXPECT_EQ(rig.folder.Read("speechsp.txt"), c.written);
  }
}

TEST(SpeechRate, ChangesReachTheFileOnlyWithK) {
  RateRig rig("11025\r\n");
  rig.desktop.PressOnSound("pnoc", "54", 0.05);
  rig.desktop.PressOnSound("speech", kSlower, 0.05);
  rig.desktop.PressOnSound("speech", kSlower, 0.05);
  EXPECT_EQ(rig.Run(60.0), std::nullopt);

  EXPECT_EQ(rig.RatesOf("speech"), (std::vector<std::int64_t>{11025, 10525, 10025}));
  EXPECT_EQ(rig.folder.Read("speechsp.txt"), "11025\r\n");
}

}  // namespace
}  // namespace velo

namespace velo {
namespace {

// A controller-only player: D-pad up faster, down slower, A keeps.
TEST(SpeechRate, TheControllersDpadChangesTheRateAndAKeepsIt) {
  RateRig rig("11025\r\n");
  rig.Script({"203", "203", "204", "195"});
  EXPECT_EQ(rig.Run(), 0);
  EXPECT_EQ(rig.RatesOf("speech"), (std::vector<std::int64_t>{11025, 11525, 12025, 11525}));
  EXPECT_EQ(rig.folder.Read("speechsp.txt"), "11525\r\n");
}

}  // namespace
}  // namespace velo
