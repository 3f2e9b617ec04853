#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "desktop/launch_token.h"
#include "launcher/launcher_rig.h"

namespace velo {
namespace {

using testing::HeardSound;
using testing::LauncherRig;
using testing::TokenCommandLine;

constexpr double kTimingSlack = 0.004;

bool IsTitleSound(const std::string& name) {
  return name.size() == 6 && name.rfind("title", 0) == 0 && name[5] >= '1' && name[5] <= '4';
}

// The sounds loaded between two of the sounds heard (by their places in the
// heard list): what was verified in between, followed by the later sound.
std::vector<std::string> LoadedBetween(const LauncherRig& rig, std::size_t from, std::size_t to) {
  std::vector<std::string> loads;
  std::size_t played = 0;
  for (const auto& call : rig.trace.calls) {
    if (call.op == "PlayOnce") ++played;
    if (call.op == "LoadWave" && played == from + 1 && played <= to) loads.push_back(call.sound);
  }
  return loads;
}

TEST(LauncherStartUp,
     AFirstStartPlaysTheTitleSequenceBetweenTheStretchesChecksSpeakersAndSpeaksTheMenu) {
  LauncherRig rig;
  rig.desktop.PressOnSound("yorn", "89", 0.1);
  rig.desktop.PressOnSound("pnoc", "49", 0.5);
  EXPECT_EQ(rig.Run(), 0);

  EXPECT_EQ(rig.desktop.Titles(), std::vector<std::string>{" Velo 7     By Tobe Verrin "});
  const auto heard = rig.Heard();
  ASSERT_EQ(heard.size(), 6u);
  EXPECT_TRUE(IsTitleSound(heard[0].sound)) << heard[0].sound;
  EXPECT_EQ(rig.HeardNames(),
            (std::vector<std::string>{heard[0].sound, "velo7", "xtv", "lor", "yorn", "pnoc"}));

  // Nothing is heard before the jingles are verified; each later stretch is
  // verified just before the sound it holds is played.
  const auto loaded = rig.Loaded();
  ASSERT_GE(loaded.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(loaded.begin(), loaded.begin() + 5),
            (std::vector<std::string>{"title1", "title2", "title3", "title4", heard[0].sound}));
  EXPECT_EQ(LoadedBetween(rig, 0, 1), (std::vector<std::string>{"velo7", "velo7"}));
  EXPECT_EQ(LoadedBetween(rig, 1, 2), (std::vector<std::string>{"xtv", "xtv"}));
  const auto lastStretch = LoadedBetween(rig, 2, 3);
  ASSERT_EQ(lastStretch.size(), 92u);
  EXPECT_EQ(lastStretch.front(), "ahhh");
  EXPECT_EQ(lastStretch[90], "warn8");
  EXPECT_EQ(lastStretch.back(), "lor");

  // The jingle keeps its own pitch; speech follows the speech rate.
  EXPECT_EQ(heard[0].rate, 0);
  for (std::size_t i : {1, 2, 5}) EXPECT_EQ(heard[i].rate, 11025) << heard[i].sound;
  EXPECT_NEAR(heard[0].start, 0.0, kTimingSlack);
  EXPECT_FALSE(heard[0].cut);
  EXPECT_NEAR(heard[1].start - heard[0].end, 0.7, kTimingSlack);
  EXPECT_NEAR(heard[2].start - heard[1].end, 0.7, kTimingSlack);
  // 0.2 s after the title sequence, then the speaker check's own 0.3 s.
  EXPECT_NEAR(heard[3].start - heard[2].end, 0.5, kTimingSlack);
  EXPECT_NEAR(heard[4].start - heard[3].end, 0.2, kTimingSlack);
  EXPECT_NEAR(heard[5].start - heard[4].end, 0.2, kTimingSlack);

  EXPECT_EQ(rig.folder.Read("speechsp.txt"), "11025\r\n");
  EXPECT_EQ(rig.folder.Read("speakcfg.txt"), "1\r\n");
  ASSERT_EQ(rig.desktop.Started().size(), 1u);
  EXPECT_EQ(rig.desktop.Started()[0].programName, "zarin");
  EXPECT_EQ(rig.desktop.Started()[0].arguments, std::string(kLaunchToken));
}

TEST(LauncherStartUp, TheLaunchTokenInAnyCaseAndPlaceLeavesOutTheTitleSoundsAndNothingElse) {
  std::string upper = TokenCommandLine();
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  std::string mixed = TokenCommandLine();
  mixed[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(mixed[0])));
  const std::string broken = TokenCommandLine().substr(0, 4) + " " + TokenCommandLine().substr(4);
  const struct {
    std::string commandLine;
    bool returnedFromRace;
  } cases[] = {{TokenCommandLine(), true},
               {upper, true},
               {"--window x" + mixed + "y  last", true},
               {"", false},
               {broken, false},
               {TokenCommandLine().substr(1), false}};

  for (const auto& c : cases) {
    SCOPED_TRACE("command line \"" + c.commandLine + "\"");
    LauncherRig rig(c.commandLine);
    rig.folder.Write("speakcfg.txt", "2\r\n");
    rig.desktop.PressOnSound("pnoc", "50", 0.1);
    EXPECT_EQ(rig.Run(), 0);

    const auto heard = rig.Heard();
    ASSERT_FALSE(heard.empty());
    if (c.returnedFromRace) {
      EXPECT_EQ(rig.HeardNames(), std::vector<std::string>{"pnoc"});
      // Only the two 0.2 s pauses, before the speaker check and opening the menu.
      EXPECT_NEAR(heard[0].start, 0.4, kTimingSlack);
    } else {
      EXPECT_EQ(heard.size(), 4u);
      EXPECT_TRUE(IsTitleSound(heard[0].sound)) << heard[0].sound;
    }
    // Every one of the launcher's sounds is verified either way.
    const auto loaded = rig.Loaded();
    const std::set<std::string> verified(loaded.begin(), loaded.end());
    EXPECT_EQ(verified.size(), 97u);
    // Besides the verification, one load for each sound played.
    EXPECT_EQ(loaded.size(), 97u + heard.size());
    ASSERT_EQ(rig.desktop.Started().size(), 1u);
    EXPECT_EQ(rig.desktop.Started()[0].programName, "varnel");
  }
}

TEST(LauncherStartUp, TheSpeechRateFileIsCreatedRepairedOrTakenAsItIs) {
  const struct {
    const char* fileName;  // nullptr: no file
    const char* contents;
    std::int64_t rate;
    const char* after;
  } cases[] = {
      {nullptr, "", 11025, "11025\r\n"},
      {"speechsp.txt", "8000\r\n", 8000, "8000\r\n"},
      // Found whatever its letter case, and left as it is.
      {"SPEECHSP.TXT", " 30000 , 5\r\n", 30000, " 30000 , 5\r\n"},
      // Holding no number: the default, written back for the race programs.
      {"speechsp.txt", "fast\r\n", 11025, "11025\r\n"},
      {"speechsp.txt", "", 11025, "11025\r\n"},
      {"Speechsp.txt", "\r\n", 11025, "11025\r\n"},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fileName ? c.fileName : "no file") + " holding \"" + c.contents +
                 "\"");
    LauncherRig rig;
    if (c.fileName) rig.folder.Write(c.fileName, c.contents);
    rig.folder.Write("speakcfg.txt", "1\r\n");
    rig.desktop.PressOnSound("pnoc", "53", 0.1);
    EXPECT_EQ(rig.Run(), 0);

    const auto heard = rig.Heard();
    ASSERT_EQ(rig.HeardNames().size(), 4u);
    EXPECT_EQ(heard[0].rate, 0);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(heard[i].rate, c.rate) << heard[i].sound;
    const std::string kept = c.fileName ? c.fileName : "speechsp.txt";
    EXPECT_EQ(rig.OtherFiles(), (std::set<std::string>{kept, "speakcfg.txt"}));
    EXPECT_EQ(rig.folder.Read(kept), c.after);
  }
}

TEST(LauncherStartUp, AKeyCutsOnlyTheTitleSoundAndIsNotTakenByTheMenu) {
  LauncherRig rig;
  rig.folder.Write("speakcfg.txt", "1\r\n");
  rig.desktop.PressAt(1.0, "49");
  rig.desktop.PressOnSound("velo7", "50", 0.3);
  rig.desktop.PressOnSound("xtv", "51", 0.3);  // still pending when the menu opens
  rig.desktop.PressOnSound("sn1", "52", 0.1);
  EXPECT_EQ(rig.Run(), 0);

  const auto heard = rig.Heard();
  ASSERT_EQ(rig.HeardNames().size(), 5u);
  EXPECT_TRUE(heard[0].cut);
  EXPECT_NEAR(heard[0].end, 1.0, kTimingSlack);
  EXPECT_NEAR(heard[1].start, 1.7, kTimingSlack);
  EXPECT_FALSE(heard[1].cut);
  EXPECT_NEAR(heard[2].start - heard[1].end, 0.7, kTimingSlack);
  EXPECT_FALSE(heard[2].cut);
  EXPECT_EQ(heard[3].sound, "pnoc");
  EXPECT_FALSE(heard[3].cut);
  EXPECT_EQ(heard[4].sound, "sn1");
  ASSERT_EQ(rig.desktop.Started().size(), 1u);
  EXPECT_EQ(rig.desktop.Started()[0].programName, "wexa");
}

TEST(LauncherStartUp, ASoundFileNotAsDeliveredEndsTheLauncherSilentlyAtItsStretch) {
  const struct {
    const char* sound;
    bool missing;  // else present with other figures
    bool returnedFromRace;
    std::vector<std::string> heardAfterTitle;
    bool titleHeard;
  } cases[] = {
      {"title3", false, false, {}, false},
      {"title1", true, true, {}, false},
      {"velo7", false, false, {}, true},
      {"xtv", false, false, {"velo7"}, true},
      {"speech", false, false, {"velo7", "xtv"}, true},
      {"warn8", true, false, {"velo7", "xtv"}, true},
      {"ahhh", false, true, {}, false},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sound) + (c.missing ? " missing" : " spoiled") +
                 (c.returnedFromRace ? ", after a race" : ""));
    LauncherRig rig(c.returnedFromRace ? TokenCommandLine() : "");
    if (c.missing) {
      rig.RemoveSound(c.sound);
    } else {
      rig.SpoilSound(c.sound);
    }
    EXPECT_EQ(rig.Run(), 1);

    auto names = rig.HeardNames();
    if (c.titleHeard) {
      ASSERT_FALSE(names.empty());
      EXPECT_TRUE(IsTitleSound(names.front())) << names.front();
      names.erase(names.begin());
    }
    EXPECT_EQ(names, c.heardAfterTitle);
    // The check stops at the bad file: nothing after it is even loaded.
    ASSERT_FALSE(rig.Loaded().empty());
    EXPECT_EQ(rig.Loaded().back(), c.sound);
    EXPECT_TRUE(rig.desktop.Started().empty());
    // The speech-rate file is settled before the check; nothing is written after it.
    EXPECT_EQ(rig.OtherFiles(), std::set<std::string>{"speechsp.txt"});
    EXPECT_TRUE(rig.desktop.Problems().empty());
  }
}

// Settings kept away from a game folder that cannot be written are told
// once, when the player starts the game; a speaker answer that cannot be
// saved anywhere is told too, and the game plays on.
TEST(LauncherStartUp, TellsWhereSettingsAreKeptAndWhatCouldNotBeSaved) {
  {
    LauncherRig rig;
    const auto own = rig.folder.Path() / "own";
    std::filesystem::create_directory(own);
    rig.desktop.SetSaveFolder(own);
    rig.desktop.PressOnSound("yorn", "89", 0.1);
    EXPECT_EQ(rig.Run(120.0), std::nullopt);
    ASSERT_EQ(rig.desktop.Problems().size(), 1u);
    EXPECT_NE(rig.desktop.Problems()[0].find("kept in " + own.string()), std::string::npos)
        << rig.desktop.Problems()[0];
    EXPECT_TRUE(std::filesystem::exists(own / "speakcfg.txt"));
    EXPECT_TRUE(std::filesystem::exists(own / "speechsp.txt"));
  }
  {
    LauncherRig rig;
    rig.desktop.SetSaveFolder(rig.folder.Path() / "nowhere");
    rig.desktop.PressOnSound("yorn", "89", 0.1);
    EXPECT_EQ(rig.Run(120.0), std::nullopt);
    const auto& told = rig.desktop.Problems();
    ASSERT_EQ(told.size(), 3u);
    EXPECT_NE(told[0].find("cannot be saved"), std::string::npos) << told[0];
    EXPECT_NE(told[1].find("the speech rate was not saved"), std::string::npos) << told[1];
    EXPECT_NE(told[2].find("the speaker setting was not saved"), std::string::npos) << told[2];
    // It still reached the menu, at the default rate.
    EXPECT_EQ(rig.HeardNames().back(), "options");
  }
  {
    LauncherRig rig(TokenCommandLine());
    rig.folder.Write("speakcfg.txt", "1\r\n");
    rig.desktop.SetSaveFolder(rig.folder.Path());
    EXPECT_EQ(rig.Run(60.0), std::nullopt);
    EXPECT_TRUE(rig.desktop.Problems().empty());
  }
}

}  // namespace
}  // namespace velo
