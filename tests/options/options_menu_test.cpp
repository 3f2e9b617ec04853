// The options menu as the player uses it from the launcher, and a race
// program started next playing with what was chosen there.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "audio/options.h"
#include "audio/settings.h"
#include "launcher/launcher_rig.h"
#include "launcher/options_menu.h"
#include "race/tracks/tracks.h"
#include "race_rigs.h"
#include "sim/scripted_driver.h"
#include "support/key_texts.h"
#include "support/sim_rig.h"

namespace velo {
namespace {

using testing::LauncherRig;

const std::string kKeyK = KeyText(vk::Letter('K'));
const std::string kKeyF = KeyText(vk::Letter('F'));
const std::string kKeyEnter = KeyText(vk::kEnter);

// Back from a race with the speakers settled: the menu opens at once.
struct OptionsRig : LauncherRig {
  OptionsRig() : LauncherRig(testing::TokenCommandLine()) {
    folder.Write("speakcfg.txt", "1\r\n");
  }
  // The volumes the game set for a sound, in order.
  std::vector<std::int64_t> Volumes(const std::string& sound) const {
    std::vector<std::int64_t> volumes;
    for (const auto& call : trace.calls) {
      if (call.op == "SetVolume" && call.sound == sound) volumes.push_back(call.value);
    }
    return volumes;
  }
  int Step(const std::string& option) const {
    return Options::Parse(folder.Read(kOptionsFile)).Get(option);
  }
};

// One zarin race at level 1 over one lap, driven by the scripted driver,
// with `options` as the options file, then back to the launcher.
void RaceOnceWith(testing::ProgramRig& race, const std::string& options) {
  race.folder.Write(kOptionsFile, options);
  ScriptedDriver driver(race.desktop, race.trace);
  driver.Attach();
  race.desktop.PressOnSound("edl", DigitKey(1));
  race.desktop.PressOnSound("ptnoltr", DigitKey(1));
  race.desktop.PressOnSound("plag", kKeyN);
  ASSERT_EQ(race.Run(TrackOf("zarin")), 0);
}

TEST(OptionsMenu, TheEighthItemComesAfterGoodbyeAndEightOpensTheOptions) {
  OptionsRig rig;
  EXPECT_EQ(rig.Run(60.0), std::nullopt);
  const auto heard = rig.Heard();
  ASSERT_GE(heard.size(), 17u);
  EXPECT_EQ(heard[15].sound, "sn8");
  EXPECT_EQ(heard[16].sound, "options");
  EXPECT_NEAR(heard[15].start - heard[14].end, 0.2, 0.004);
  EXPECT_NEAR(heard[16].start - heard[15].end, 0.1, 0.004);

  for (const std::string& key : {DigitKey(8), KeyText(vk::KeypadDigit(8))}) {
    OptionsRig again;
    again.desktop.PressOnSound("sn2", key, 0.05);
    EXPECT_EQ(again.Run(60.0), std::nullopt);
    const auto names = again.HeardNames();
    // The options menu: its name, its items after their digits, back on 0.
    const std::vector<std::string> expected = {"options",    "sn1", "volumes", "sn2", "assists",
                                               "sn3",        "controller", "sn0", "back"};
    const auto opened = std::find(names.begin(), names.end(), "options");
    ASSERT_NE(opened, names.end()) << key;
    EXPECT_EQ(std::vector<std::string>(opened, names.end()), expected) << key;
    EXPECT_FALSE(again.folder.Exists(kOptionsFile));
  }
}

TEST(OptionsMenu, AVolumeChangedAndKeptIsHeardAtOnceWrittenOnLeavingAndRacedWith) {
  OptionsRig rig;
  rig.desktop.PressOnSound("pnoc", DigitKey(8));
  rig.desktop.PressOnSound("options", DigitKey(1));   // the volumes
  rig.desktop.PressOnSound("volumes", DigitKey(3));   // engine volume
  rig.desktop.PressOnSound("sn10", kKeyLeft);         // said after "engine volume"
  rig.desktop.PressOnSound("careng", kKeyLeft, 0.3);  // cuts the sample short
  rig.desktop.PressOnSound("careng", kKeyK, 1.5);     // the whole sample, then keep
  rig.desktop.PressOnSound("volumes", kKeyEscape);
  rig.desktop.PressOnSound("options", kKeyEscape);
  rig.desktop.PressOnSound("pnoc", DigitKey(1));
  ASSERT_EQ(rig.Run(120.0), 0);

  // Each step: the new step said, then the engine looping at racing pitch
  // at its new level (-3 dB, then -6 dB), for a second unless a key cuts it.
  struct Sample {
    std::int64_t volume = 0, pitch = 0;
    double start = 0.0, stop = 0.0;
  };
  std::vector<Sample> samples;
  std::map<BufferId, std::int64_t> volumes, pitches;
  std::map<BufferId, std::size_t> playing;
  std::string lastSaid;
  for (const auto& call : rig.trace.calls) {
    if (call.op == "SetVolume") volumes[call.id] = call.value;
    if (call.op == "SetFrequency") pitches[call.id] = call.value;
    if (call.op == "PlayOnce") lastSaid = call.sound;
    if (call.op == "PlayLooping" && call.sound == "careng") {
      EXPECT_EQ(lastSaid, samples.empty() ? "sn9" : "sn8");
      playing[call.id] = samples.size();
      samples.push_back({volumes[call.id], pitches[call.id], call.at, 0.0});
    }
    if (call.op == "StopBuffer" && playing.count(call.id)) samples[playing[call.id]].stop = call.at;
  }
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(samples[0].volume, -300);
  EXPECT_EQ(samples[1].volume, -600);
  EXPECT_EQ(samples[0].pitch, 40500);
  EXPECT_NEAR(samples[0].stop - samples[0].start, 0.3, 0.02);
  EXPECT_NEAR(samples[1].stop - samples[1].start, 1.0, 0.02);

  // Written when the player left the options menu; the track then started.
  EXPECT_EQ(rig.Step("engine"), 8);
  EXPECT_EQ(rig.Step("master"), 10);
  ASSERT_EQ(rig.desktop.Started().size(), 1u);
  EXPECT_EQ(rig.desktop.Started()[0].programName, "zarin");

  // The race program started next plays its engine 6 dB down, its words not.
  testing::ProgramRig race;
  ASSERT_NO_FATAL_FAILURE(RaceOnceWith(race, rig.folder.Read(kOptionsFile)));
  EXPECT_EQ(race.heard.Values("SetVolume", "careng"), (std::vector<std::int64_t>{-600}));
  EXPECT_TRUE(race.heard.Values("SetVolume", "wtt").empty());
}

TEST(OptionsMenu, StepsStayInTheirRangeAndResetBringsTheGamesOwnMixBack) {
  OptionsRig rig;
  rig.folder.Write(kOptionsFile, "music 9\r\nspeech 3\r\nrumble 1\r\n");
  rig.desktop.PressOnSound("pnoc", DigitKey(8));
  rig.desktop.PressOnSound("options", DigitKey(1));
  rig.desktop.PressOnSound("volumes", DigitKey(7));  // music volume
  rig.desktop.PressOnSound("vmusic", kKeyF);
  rig.desktop.PressOnSound("sn10", kKeyRight);
  rig.desktop.PressOnSound("sn10", kKeyEnter);  // still 10: the top holds
  rig.desktop.PressOnSound("volumes", DigitKey(8));  // reset
  rig.desktop.PressOnSound("mixreset", DigitKey(0), 0.05);
  rig.desktop.PressOnSound("volumes", DigitKey(0));  // back
  rig.desktop.PressOnSound("options", DigitKey(0));  // back
  rig.desktop.PressOnSound("pnoc", DigitKey(7));     // goodbye
  ASSERT_EQ(rig.Run(120.0), 0);
  EXPECT_EQ(rig.Step("music"), 10);
  EXPECT_EQ(rig.Step("speech"), 10);
  // The reset is of the mix alone.
  EXPECT_EQ(rig.Step("rumble"), 1);
}

TEST(OptionsMenu, AnAssistSwitchedOnIsPreviewedKeptAndHeardInTheNextRace) {
  OptionsRig rig;
  rig.desktop.PressOnSound("pnoc", DigitKey(8));
  rig.desktop.PressOnSound("options", DigitKey(2));  // the driving assists
  rig.desktop.PressOnSound("assists", DigitKey(1));  // lane cue: on
  rig.desktop.PressOnSound("assists", kKeyEscape);
  rig.desktop.PressOnSound("options", kKeyEscape);
  rig.desktop.PressOnSound("pnoc", DigitKey(1));
  ASSERT_EQ(rig.Run(120.0), 0);
  EXPECT_EQ(rig.Step("lanecue"), 1);
  EXPECT_EQ(rig.Step("turncalls"), 0);
  // The preview slid the engine across the road before the submenu came back.
  std::vector<std::int64_t> pans;
  for (const auto& call : rig.trace.calls) {
    if (call.op == "SetPan" && call.sound == "careng") pans.push_back(call.value);
  }
  ASSERT_GE(pans.size(), 3u);
  EXPECT_LT(*std::min_element(pans.begin(), pans.end()), -5000);
  EXPECT_GT(*std::max_element(pans.begin(), pans.end()), 5000);

  // A race started next pans its engine by the car's place on the road.
  testing::ProgramRig race;
  ASSERT_NO_FATAL_FAILURE(RaceOnceWith(race, rig.folder.Read(kOptionsFile)));
  EXPECT_FALSE(race.heard.Values("SetPan", "careng").empty());
}

// A controller-only player: D-pad down steps through the items, A takes the
// one spoken, Left lowers the strength, B keeps it and then goes back.
TEST(OptionsMenu, TheControllersRumbleIsChosenWithTheControllerAndFeltAsItIsChosen) {
  OptionsRig rig;
  const std::string padDown = KeyText(vk::kPadDown);
  const std::string padA = KeyText(vk::kPadA);
  const std::string padB = KeyText(vk::kPadB);
  rig.desktop.PressOnSound("pnoc", DigitKey(8));
  rig.desktop.PressOnSound("options", padDown);
  rig.desktop.PressOnSound("volumes", padDown);
  rig.desktop.PressOnSound("assists", padDown);
  rig.desktop.PressOnSound("controller", padA, 0.05);   // the word cut, still taken
  rig.desktop.PressOnSound("controller", DigitKey(2));  // rumble strength
  rig.desktop.PressOnSound("rumstr", kKeyLeft);
  rig.desktop.PressOnSound("sn9", padB, 1.0);           // after the step was felt
  rig.desktop.PressOnSound("controller", DigitKey(1));  // rumble: on
  rig.desktop.PressOnSound("controller", padB);
  rig.desktop.PressOnSound("options", kKeyEscape);
  rig.desktop.PressOnSound("pnoc", DigitKey(7));
  ASSERT_EQ(rig.Run(120.0), 0);

  EXPECT_EQ(rig.Step("rumblestrength"), 9);
  EXPECT_EQ(rig.Step("rumble"), 1);
  EXPECT_EQ(rig.Step("master"), 10);
  // The crash's rumble at the new strength, once for the step and once as
  // rumble came on.
  const auto& felt = rig.desktop.Rumbles();
  ASSERT_EQ(felt.size(), 2u);
  for (const auto& rumble : felt) {
    EXPECT_DOUBLE_EQ(rumble.low, 0.9);
    EXPECT_DOUBLE_EQ(rumble.high, 0.9);
    EXPECT_EQ(rumble.milliseconds, 400);
  }
  const auto names = rig.HeardNames();
  const auto opened = std::find(names.begin(), names.end(), "options");
  ASSERT_NE(opened, names.end());
  // Stepping said each item's word in turn, the announcement having been
  // cut at its first word; "on" was said as rumble came on.
  const std::vector<std::string> stepped = {"options", "volumes", "assists", "controller"};
  EXPECT_TRUE(std::equal(stepped.begin(), stepped.end(), opened));
  EXPECT_NE(std::find(opened, names.end(), "on"), names.end());
}

TEST(OptionsMenu, ASwitchItemTurnsItsOptionOverAndSaysSo) {
  testing::SimRig rig;
  rig.AddSound("on", 0.3);
  rig.AddSound("off", 0.3);
  PlayerMix mix(rig.desktop);
  const OptionsItem item = SwitchItem("lanecue", "lanecue");
  item.choose(rig.p, mix);
  EXPECT_EQ(mix.options().Get("lanecue"), 1);
  item.choose(rig.p, mix);
  EXPECT_EQ(mix.options().Get("lanecue"), 0);
  EXPECT_EQ(rig.heard.Sounds(), (std::vector<std::string>{"on", "off"}));
}

}  // namespace
}  // namespace velo
