#include "race/race_program.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "audio/settings.h"
#include "desktop/launch_token.h"
#include "race/drive_step.h"
#include "race/records.h"
#include "race_rigs.h"
#include "sim/scripted_driver.h"
#include "sim/sound_pack.h"
#include "support/key_texts.h"

namespace velo {
namespace {

using testing::Played;
using testing::ProgramRig;
using Words = std::vector<std::string>;

std::string Repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += (all.empty() ? "" : " ") + text;
  return all;
}

TEST(RaceProgram, WithoutTheLaunchTokenItStartsTheLauncherSilently) {
  for (const char* commandLine : {"", "zarin.exe", "qzvelra"}) {
    ProgramRig rig(commandLine);
    EXPECT_EQ(rig.Run(TrackOf("zarin")), 0);
    EXPECT_EQ(rig.controlsMade, 0) << commandLine;
    ASSERT_EQ(rig.desktop.Started().size(), 1u);
    EXPECT_EQ(rig.desktop.Started()[0].programName, "velo7");
    EXPECT_EQ(rig.desktop.Started()[0].arguments, "");
    EXPECT_TRUE(rig.desktop.Titles().empty());
  }
}

// Without the launcher the player would be left in silence: the program
// says why and ends with its own exit code, whether it was started without
// the token or hands back after a race.
TEST(RaceProgram, ALauncherThatCannotBeStartedIsToldAndExitsWithItsCode) {
  for (const bool afterARace : {false, true}) {
    SCOPED_TRACE(afterARace ? "after a race" : "without the token");
    ProgramRig rig(afterARace ? "qzvelrak" : "");
    rig.desktop.SetStartableProgramCheck([](const std::string& name) { return name != "velo7"; });
    ScriptedDriver driver(rig.desktop, rig.trace);
    driver.Attach();
    rig.desktop.PressOnSound("edl", "49");
    rig.desktop.PressOnSound("ptnoltr", "49");
    rig.desktop.PressOnSound("plag", kKeyN);
    EXPECT_EQ(rig.Run(TrackOf("wexa")), kExitCannotStartProgram);
    EXPECT_EQ(driver.RacesStarted(), afterARace ? 1 : 0);
    ASSERT_EQ(rig.desktop.Problems().size(), 1u);
    EXPECT_NE(rig.desktop.Problems()[0].find("velo7 could not be started"), std::string::npos)
        << rig.desktop.Problems()[0];
  }
}

TEST(RaceProgram, TheStartUpRunsInItsOrderUpToTheFirstTick) {
  ProgramRig rig("--from velo7 QZVELRAK");
  rig.desktop.PressOnSound("edl", "49");
  rig.desktop.PressOnSound("ptnoltr", "49");
  // Escape in the first tick of the race: the engine idles 10 units first.
  rig.desktop.PressOnSound("careng", kKeyEscape, 1.05);
  rig.desktop.PressOnSound("plag", kKeyN);
  EXPECT_EQ(rig.Run(TrackOf("varnel")), 0);

  EXPECT_EQ(rig.desktop.Titles(), Words{" Varnel hill top raceway      By Tobe Verrin "});
  Words firstLoads;
  for (const auto& call : rig.trace.calls) {
    if (call.op == "LoadWave" && firstLoads.size() < 4) firstLoads.push_back(call.sound);
  }
  EXPECT_EQ(firstLoads, (Words{"orn", "car2eng", "car3eng", "spacer"}));
  EXPECT_EQ(Played(rig.trace), Repeat(",", 6) + " wtt , , varnel " + Repeat(",", 4) + " edl " +
                                   Repeat(",", 4) + " ptnoltr careng " + Repeat(",", 11) + " " +
                                   Repeat(",", 6) + " plag");
  // The engine idles at 11000 Hz, then the sounds are checked, then the race.
  double engineStart = 0, firstTick = 0;
  int pausesAfterEngine = 0;
  for (const auto& call : rig.trace.calls) {
    if (call.op == "PlayLooping" && call.sound == "careng") engineStart = call.at;
    if (engineStart > 0 && call.op == "PlayOnce" && call.sound == "spacer" &&
        ++pausesAfterEngine == 11) {
      firstTick = call.at;
    }
  }
  EXPECT_EQ(rig.heard.Values("SetFrequency", "careng").front(), 11000);
  EXPECT_NEAR(firstTick - engineStart, 1.0, 0.002);  // ten pause units of idling
  EXPECT_EQ(rig.desktop.Started().back().arguments, kLaunchToken);
}

TEST(RaceProgram, ThePromptsTakeOnlyTheirDigits) {
  ProgramRig rig;
  rig.desktop.PressOnSound("wtt", "51", 0.2);  // cuts the welcome; not an answer
  for (const char* refused : {"52", "96", "65"}) rig.desktop.PressOnSound("edl", refused);
  rig.desktop.PressOnSound("edl", "51");
  for (const char* refused : {"48", "105"}) rig.desktop.PressOnSound("ptnoltr", refused);
  rig.desktop.PressOnSound("ptnoltr", "57");
  rig.desktop.PressOnSound("careng", kKeyEscape, 1.05);
  rig.desktop.PressOnSound("plag", kKeyN);
  rig.Run(TrackOf("wexa"));
  const Words heard = rig.heard.Sounds();
  const Words prompts(heard.begin(), std::find(heard.begin(), heard.end(), "plag"));
  EXPECT_EQ(prompts, (Words{"wtt", "wexa", "edl", "wtt", "wexa", "edl", "wtt", "wexa", "edl", "wtt",
                            "wexa", "edl", "ptnoltr", "ptnoltr", "ptnoltr"}));
}

TEST(RaceProgram, TheSpeakerCheckRunsWhenTheSettingIsMissing) {
  ProgramRig rig(std::string(kLaunchToken), false);
  rig.desktop.PressOnSound("yorn", kKeyN);
  rig.desktop.PressOnSound("yorn", kKeyY);
  rig.desktop.PressOnSound("edl", "49");
  rig.desktop.PressOnSound("ptnoltr", "49");
  rig.desktop.PressOnSound("careng", kKeyEscape, 1.05);
  rig.desktop.PressOnSound("plag", kKeyN);
  rig.Run(TrackOf("borel"));
  const std::string played = Played(rig.trace);
  EXPECT_EQ(played.substr(0, played.find("wtt")), Repeat(",", 5) + " " + Repeat(",", 6) + " lor " +
                                                      Repeat(",", 4) + " yorn " + Repeat(",", 6) +
                                                      " lor " + Repeat(",", 4) + " yorn , ");
  // Tried on the left (orientation 1), then on the right, accepted there.
  EXPECT_EQ(rig.heard.Values("SetPan", "lor"), (std::vector<std::int64_t>{-9999, 9999}));
  EXPECT_EQ(ReadSettingFile(rig.folder.Path(), rig.folder.Path(), kSpeakerFile), 2);
}

// Where the game keeps its settings is not the game folder (that one could
// not be written): a setting saved there counts, else the one brought along
// in the game folder.
TEST(RaceProgram, SettingsAreReadWhereTheyAreSavedElseFromTheGameFolder) {
  const struct {
    const char* saved;  // speech rate in the save folder; nullptr: none
    std::int64_t heard;
  } cases[] = {{nullptr, 16000}, {"20000\r\n", 20000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved ? c.saved : "nothing saved");
    ProgramRig rig(std::string(kLaunchToken), false);
    rig.folder.Write("SPEECHSP.TXT", "16000\r\n");
    rig.folder.Write("Speakcfg.txt", "2\r\n");
    testing::TempFolder save;
    if (c.saved) save.Write("speechsp.txt", c.saved);
    rig.desktop.SetSaveFolder(save.Path());
    rig.desktop.PressOnSound("edl", "49");
    rig.desktop.PressOnSound("ptnoltr", "49");
    rig.desktop.PressOnSound("careng", kKeyEscape, 1.05);
    rig.desktop.PressOnSound("plag", kKeyN);
    rig.Run(TrackOf("zarin"));

    EXPECT_EQ(rig.heard.Values("SetFrequency", "wtt"), std::vector<std::int64_t>{c.heard});
    EXPECT_EQ(rig.heard.Starts("lor"), 0);
    EXPECT_FALSE(save.Exists("speakcfg.txt"));
  }
}

TEST(RaceProgram, SoundsThatFailTheCheckAtStartUpEndTheProgramBeforeTheRace) {
  ProgramRig rig;
  std::filesystem::remove(rig.folder.Path() / "explode.wav");
  std::filesystem::copy_file(DeliveredSoundsFolder() / "crash.wav",
                             rig.folder.Path() / "explode.wav");
  rig.desktop.PressOnSound("edl", "49");
  rig.desktop.PressOnSound("ptnoltr", "49");
  EXPECT_NE(rig.Run(TrackOf("korvo")), 0);
  const std::string played = Played(rig.trace);
  EXPECT_EQ(played.substr(played.find("careng")), "careng " + Repeat(",", 10) + " cor expro");
  EXPECT_TRUE(rig.desktop.Started().empty());
  EXPECT_FALSE(rig.folder.Exists("korvo.rec"));
}

// A driver who races by ear through the prompts of one race at `level`, for
// one lap, and then answers the play-again question with `answer`.
void DriveOneLap(ProgramRig& rig, int level, const std::string& answer = kKeyN) {
  rig.desktop.PressOnSound("edl", DigitKey(level));
  rig.desktop.PressOnSound("ptnoltr", "49");
  rig.desktop.PressOnSound("plag", answer);
}

TEST(RaceProgram, EveryTrackRacesFromThePromptsToTheQuestion) {
  for (const TrackDefinition& track : Tracks()) {
    ProgramRig rig;
    ScriptedDriver driver(rig.desktop, rig.trace);
    driver.Attach();
    DriveOneLap(rig, 1);
    EXPECT_EQ(rig.Run(track), 0);
    const std::string name(track.programName);
    EXPECT_EQ(driver.RacesStarted(), 1) << name;
    EXPECT_EQ(rig.desktop.Titles(), Words{std::string(track.titleLine)}) << name;
    ASSERT_FALSE(rig.desktop.Started().empty());
    EXPECT_EQ(rig.desktop.Started().back().programName, "velo7");
    EXPECT_EQ(rig.desktop.Started().back().arguments, kLaunchToken);

    // Every warning once, every turn's end (korvo's lap end alone), the
    // result: counted by hand from the track table.
    const std::map<std::string, std::pair<int, int>> perLap = {{"varnel", {8, 8}},
                                                               {"zarin", {7, 7}},
                                                               {"korvo", {7, 1}},
                                                               {"borel", {3, 3}},
                                                               {"wexa", {2, 2}}};
    const auto [warnings, endturns] = perLap.at(name);
    int warningsHeard = 0;
    for (const auto& sound : rig.heard.Sounds()) warningsHeard += sound.compare(0, 4, "warn") == 0;
    EXPECT_EQ(warningsHeard, warnings) << name;
    EXPECT_EQ(rig.heard.Starts("endturn"), endturns) << name;
    EXPECT_EQ(rig.heard.Starts("crash"), 0) << name;
    const Words heard = rig.heard.Sounds();
    const auto ytf = std::find(heard.begin(), heard.end(), "ytf");
    ASSERT_NE(ytf, heard.end()) << name;
    EXPECT_EQ(Words(ytf, ytf + 6), (Words{"ytf", "sn1", "lap", "sdl", "sn1", "sis"})) << name;

    // Its own records file, and no other.
    for (const TrackDefinition& other : Tracks()) {
      EXPECT_EQ(rig.folder.Exists(std::string(other.recordsFile)), &other == &track) << name;
    }
    const auto records = ParseRecords(rig.folder.Read(std::string(track.recordsFile)));
    ASSERT_TRUE(records) << name;
    EXPECT_GT(records->At(1, 1).time, 30) << name;
    EXPECT_EQ(records->At(1, 1).date, "12/13/2026") << name;
  }
}

TEST(RaceProgram, RacingAgainStartsFreshFromTheTitleLine) {
  ProgramRig rig;
  ScriptedDriver driver(rig.desktop, rig.trace);
  driver.Attach();
  DriveOneLap(rig, 2, kKeyY);
  DriveOneLap(rig, 2, kKeyN);
  // Between the races the player makes speech faster in the launcher's file.
  const auto started = rig.trace.onStarted;
  rig.trace.onStarted = [&](const std::string& sound) {
    if (sound == "plag") {
      ASSERT_EQ(WriteSettingFile(rig.folder.Path(), kSpeechRateFile, 16000), std::nullopt);
    }
    started(sound);
  };
  EXPECT_EQ(rig.Run(TrackOf("wexa")), 0);

  EXPECT_EQ(driver.RacesStarted(), 2);
  EXPECT_EQ(rig.controlsMade, 2);
  EXPECT_FALSE(rig.controlsOverlapped);
  EXPECT_EQ(rig.desktop.Titles().size(), 2u);
  EXPECT_EQ(rig.heard.Values("SetFrequency", "wtt"), (std::vector<std::int64_t>{11025, 16000}));
  // The second race's sound control starts from nothing: its first buffer
  // is its edge sound, loaded again.
  std::vector<BufferId> ornLoads;
  for (const auto& call : rig.trace.calls) {
    if (call.op == "LoadWave" && call.sound == "orn") ornLoads.push_back(call.id);
  }
  EXPECT_EQ(ornLoads, (std::vector<BufferId>{1, 1}));
  // Both races heard both warnings of their lap.
  EXPECT_EQ(rig.heard.Starts("warn8"), 2);
  EXPECT_EQ(rig.heard.Starts("warn3"), 2);
  ASSERT_EQ(rig.desktop.Started().size(), 1u);  // the launcher, after the second race
}

TEST(RaceProgram, TheLevelDecidesWhichOpponentsCome) {
  struct Case {
    int level;
    bool car2, car3;
  };
  for (const Case c : {Case{1, false, false}, Case{2, true, false}, Case{3, true, true}}) {
    ProgramRig rig;
    ScriptedDriver driver(rig.desktop, rig.trace);
    driver.Attach();
    DriveOneLap(rig, c.level);
    rig.Run(TrackOf("borel"));
    EXPECT_EQ(rig.heard.Starts("car2eng") > 0, c.car2) << c.level;
    EXPECT_EQ(rig.heard.Starts("car3eng") > 0, c.car3) << c.level;
  }
}

}  // namespace
}  // namespace velo
