/*
 * Plays scripted key presses against the launcher's main menu and checks what is heard, when, and
 * which program starts. Each case builds its own rig, queues its keys before Run, and afterwards
 * reads the sounds and started programs back. Keys are tied to the start of a named sound or to a
 * moment on the virtual clock, so the expected times can be worked out from the pauses. A run ends
 * when a program starts or goodbye is over; otherwise it lasts until the time limit and gives
 * nullopt.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "desktop/launch_token.h"
#include "launcher/launcher_rig.h"

namespace velo {
namespace {

using testing::LauncherRig;
using testing::TokenCommandLine;

// In seconds; far smaller than the 0.1 s between the menu's two pause lengths, so one cannot pass
// for the other.
constexpr double kTimingSlack = 0.004;

// The order matters to the tests: after the opening sound, odd places hold the digits and even
// places the items. The pauses are told apart by this, and prefixes are cut from it, such as the
// first 6 entries for everything up to sn3.
const std::vector<std::string> kAnnouncement = {"pnoc",  "sn1",   "zarin", "sn2",  "varnel",
                                                "sn3",   "korvo", "sn4",   "wexa", "sn5",
                                                "borel", "sn6",   "ars",   "sn7",  "eg",
                                                "sn8",   "options"};

// Back from a race with the speakers settled: the start-up is silent and the
// menu opens at once.
struct MenuRig : LauncherRig {
  MenuRig() : LauncherRig(TokenCommandLine()) { folder.Write("speakcfg.txt", "1\r\n"); }

  // Also checks that each program was handed the launch token, so every test that asks for the
  // names tests that too.
  std::vector<std::string> StartedPrograms() const {
    std::vector<std::string> names;
    for (const auto& started : desktop.Started()) {
      EXPECT_EQ(started.arguments, std::string(kLaunchToken)) << started.programName;
      names.push_back(started.programName);
    }
    return names;
  }
};

TEST(MainMenu, SpeaksEveryItemWithItsPausesOnceAndThenWaitsWithoutLimit) {
  MenuRig rig;
  // With no key scripted, the run can only end by the time limit, which shows that the menu
  // neither repeats itself nor gives up.
  EXPECT_EQ(rig.Run(300.0), std::nullopt);

  EXPECT_EQ(rig.HeardNames(), kAnnouncement);
  const auto heard = rig.Heard();
  // The start-up's pause of 0.2 s and the menu's opening pause of 0.2 s come first.
  EXPECT_NEAR(heard[0].start, 0.4, kTimingSlack);
  for (std::size_t i = 0; i < heard.size(); ++i) {
    EXPECT_EQ(heard[i].rate, 11025) << heard[i].sound;
    EXPECT_FALSE(heard[i].cut) << heard[i].sound;
    // A digit follows the item before it after 0.2 s; its item follows after 0.1 s.
    if (i > 0) {
      EXPECT_NEAR(heard[i].start - heard[i - 1].end, i % 2 ? 0.2 : 0.1, kTimingSlack);
    }
  }
  EXPECT_TRUE(rig.desktop.Started().empty());
}

TEST(MainMenu, DigitsOneToFiveStartTheirTrackAtOnceAndOtherKeysStartTheMenuOver) {
  // The codes come in pairs for the top row and the keypad, 48 apart: 49 and 97 both choose the
  // first track. Enter, 13, is among the keys that start the menu over because no item has been
  // stepped to yet.
  const struct {
    const char* key;
    const char* program;  // nullptr: the menu starts over
  } cases[] = {{"49", "zarin"}, {"97", "zarin"},  {"50", "varnel"}, {"98", "varnel"},
               {"51", "korvo"}, {"99", "korvo"},  {"52", "wexa"},   {"100", "wexa"},
               {"53", "borel"}, {"101", "borel"}, {"48", nullptr},  {"96", nullptr},
               {"57", nullptr}, {"105", nullptr},
               {"65", nullptr}, {"83", nullptr},  {"32", nullptr},  {"27", nullptr},
               {"13", nullptr}, {"112", nullptr}, {"186", nullptr}, {"107", nullptr}};

  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("key ") + c.key);
    MenuRig rig;
    // The script depends on presses being used in the order given: the first pnoc passes untouched
    // while the press on sn3 is still waiting, and only a second pnoc gets the 53 that ends the
    // run.
    rig.desktop.PressOnSound("sn3", c.key, 0.1);
    // Only reached when the menu started over.
    rig.desktop.PressOnSound("pnoc", "53", 0.1);
    EXPECT_EQ(rig.Run(), 0);

    const auto heard = rig.Heard();
    const std::vector<std::string> untilKey(kAnnouncement.begin(), kAnnouncement.begin() + 6);
    const double keyAt = heard.at(5).start + 0.1;
    EXPECT_TRUE(heard[5].cut);
    if (c.program) {
      EXPECT_EQ(rig.HeardNames(), untilKey);
      EXPECT_EQ(rig.StartedPrograms(), std::vector<std::string>{c.program});
      EXPECT_NEAR(rig.desktop.Started()[0].at, keyAt, kTimingSlack);
    } else {
      auto overAgain = untilKey;
      overAgain.push_back("pnoc");
      EXPECT_EQ(rig.HeardNames(), overAgain);
      // The cut sound is followed by the opening pause of the new pass, without the start-up's
      // pause.
      EXPECT_NEAR(heard.at(6).start, keyAt + 0.2, kTimingSlack);
      EXPECT_EQ(rig.StartedPrograms(), std::vector<std::string>{"borel"});
    }
  }
}

TEST(MainMenu, AKeyInAPauseIsActedOnWhenThePauseIsOver) {
  const struct {
    const char* after;  // the sound whose end the pause follows
    double pause;
    const char* key;
    const char* program;
  } cases[] = {
      {"pnoc", 0.2, "50", "varnel"}, {"sn2", 0.1, "51", "korvo"}, {"borel", 0.2, "49", "zarin"}};

  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("key in the pause after ") + c.after);
    MenuRig rig;
    const double length = rig.Length(c.after, 11025);
    // Lands in the middle of the pause: after pnoc the key comes 0.1 s past the sound's end, and
    // the program may start only at 0.2 s. The length is taken at 11025 because that is the rate
    // the menu speaks at.
    rig.desktop.PressOnSound(c.after, c.key, length + c.pause / 2);
    EXPECT_EQ(rig.Run(), 0);

    const auto heard = rig.Heard();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().sound, c.after);
    EXPECT_FALSE(heard.back().cut);
    EXPECT_EQ(rig.StartedPrograms(), std::vector<std::string>{c.program});
    EXPECT_NEAR(rig.desktop.Started()[0].at, heard.back().end + c.pause, kTimingSlack);
  }
}

// The pause before goodbye's word keeps the loss it had as the last item's.
TEST(MainMenu, AKeyInTheLastPauseIsLostAndTheMenuThenWaitsForAnother) {
  MenuRig rig;
  // The pause between sn7 and eg lasts 0.1 s, so this key falls in its middle. Were it kept, it
  // would start zarin, not varnel.
  rig.desktop.PressOnSound("sn7", "49", rig.Length("sn7", 11025) + 0.05);
  // Late enough for the whole announcement to be over, yet inside the 300 s limit, so the menu
  // must still be listening after a long silence.
  rig.desktop.PressOnSound("eg", "50", 200.0);
  EXPECT_EQ(rig.Run(300.0), 0);

  EXPECT_EQ(rig.HeardNames(), kAnnouncement);
  const auto heard = rig.Heard();
  EXPECT_FALSE(heard.back().cut);
  EXPECT_EQ(rig.StartedPrograms(), std::vector<std::string>{"varnel"});
  const auto goodbye = std::find_if(heard.begin(), heard.end(),
                                    [](const auto& sound) { return sound.sound == "eg"; });
  ASSERT_NE(goodbye, heard.end());
  EXPECT_FALSE(goodbye->cut);
  EXPECT_NEAR(rig.desktop.Started()[0].at, goodbye->start + 200.0, kTimingSlack);
}

TEST(MainMenu, AKeyInThePauseThatOpensAPassIsCleared) {
  MenuRig rig;
  // The start-up's own pause ends at 0.2 s; the menu's opening pause follows.
  rig.desktop.PressAt(0.3, "49");
  // Ends the run with another track, so that a first key wrongly kept would show as zarin, and as
  // an announcement stopped before sn2.
  rig.desktop.PressOnSound("sn2", "52", 0.1);
  EXPECT_EQ(rig.Run(), 0);

  const std::vector<std::string> untilKey(kAnnouncement.begin(), kAnnouncement.begin() + 4);
  EXPECT_EQ(rig.HeardNames(), untilKey);
  EXPECT_FALSE(rig.Heard()[0].cut);
  EXPECT_EQ(rig.StartedPrograms(), std::vector<std::string>{"wexa"});
}

TEST(MainMenu, ARaceProgramThatCannotStartIsToldInOneLineAndTheMenuStartsOver) {
  MenuRig rig;
  // Makes only korvo fail; the second press then proves that the menu is still usable, since
  // varnel can start.
  rig.desktop.SetStartableProgramCheck([](const std::string& name) { return name != "korvo"; });
  rig.desktop.PressOnSound("pnoc", "51", 0.1);
  rig.desktop.PressOnSound("pnoc", "50", 0.1);
  EXPECT_EQ(rig.Run(), 0);

  const auto& told = rig.desktop.Problems();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("korvo"), std::string::npos) << told[0];
  EXPECT_EQ(rig.HeardNames(), (std::vector<std::string>{"pnoc", "pnoc"}));
  const auto heard = rig.Heard();
  // The first pnoc was cut by the key, so its end is the moment of the choice; the failed start
  // adds no delay beyond the opening pause.
  EXPECT_NEAR(heard[1].start, heard[0].end + 0.2, kTimingSlack);
  EXPECT_EQ(rig.StartedPrograms(), std::vector<std::string>{"varnel"});
}

TEST(MainMenu, TheKeypadsSixAndSevenChooseAsTheTopRowsDo) {
  for (const char* six : {"54", "102"}) {
    SCOPED_TRACE(six);
    MenuRig rig;
    rig.desktop.PressOnSound("pnoc", six, 0.1);
    // The speech rate prompt waits for its own answer; 75 keeps the rate and leads back to the
    // menu, where 53 ends the run.
    rig.desktop.PressOnSound("speech", "75", 0.1);
    rig.desktop.PressOnSound("pnoc", "53", 0.1);
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.HeardNames(), (std::vector<std::string>{"pnoc", "speech", "pnoc"}));
    EXPECT_EQ(rig.StartedPrograms(), std::vector<std::string>{"borel"});
  }
  for (const char* seven : {"55", "103"}) {
    SCOPED_TRACE(seven);
    MenuRig rig;
    rig.desktop.PressOnSound("pnoc", seven, 0.1);
    EXPECT_EQ(rig.Run(), 0);
    const auto heard = rig.HeardNames();
    ASSERT_EQ(heard.size(), 6u);
    EXPECT_EQ(heard[2], "thankyou");
    EXPECT_TRUE(rig.desktop.Started().empty());
  }
}

TEST(MainMenu, SevenSaysGoodbyeInFullWhateverKeysArePressedAndEnds) {
  for (const bool pressKeys : {false, true}) {
    SCOPED_TRACE(pressKeys ? "Escape in every sound" : "no keys");
    MenuRig rig;
    rig.desktop.PressOnSound("pnoc", "55", 0.1);
    // The choice falls 0.1 s into pnoc, which starts at 0.4 s, so the jingle starts at 0.7 s and
    // the key at 1.2 s comes 0.5 s into it.
    if (pressKeys) {
      // The jingle is drawn at random; it starts 0.2 s after the choice.
      rig.desktop.PressAt(0.4 + 0.1 + 0.2 + 0.5, "27");
      for (const char* sound : {"thankyou", "velo7", "xtv", "expro"}) {
        rig.desktop.PressOnSound(sound, "27", 0.1);
      }
    }
    EXPECT_EQ(rig.Run(), 0);

    const auto heard = rig.Heard();
    ASSERT_EQ(heard.size(), 6u);
    EXPECT_EQ(heard[1].sound.rfind("title", 0), 0u) << heard[1].sound;
    EXPECT_EQ(heard[1].rate, 0);
    const char* rest[] = {"thankyou", "velo7", "xtv", "expro"};
    // Entry i - 1 is the silence before sound i: 0.2 s before the jingle, 0.3 s after it, and so
    // on. Counting from the end of the sound before makes the same figures hold whether that sound
    // was cut or not.
    const double pauses[] = {0.2, 0.3, 0.2, 0.2, 0.3};
    for (std::size_t i = 1; i < heard.size(); ++i) {
      if (i > 1) {
        EXPECT_EQ(heard[i].sound, rest[i - 2]);
        EXPECT_EQ(heard[i].rate, 11025) << heard[i].sound;
      }
      // Each key cuts just the sound it falls in; the next one still plays, so goodbye cannot be
      // skipped as a whole.
      EXPECT_EQ(heard[i].cut, pressKeys) << heard[i].sound;
      EXPECT_NEAR(heard[i].start - heard[i - 1].end, pauses[i - 1], kTimingSlack) << heard[i].sound;
    }
    // The launcher ends with the last sound, with no pause after it.
    EXPECT_NEAR(rig.desktop.Elapsed(), heard.back().end, kTimingSlack);
    EXPECT_TRUE(rig.desktop.Started().empty());
  }
}

// Stepping: the controller's D-pad (or the arrows) speaks one item after
// another by its own word, round and round, and A (or Enter) takes the item
// last spoken; B, like any key that chooses nothing, starts the menu over.
TEST(MainMenu, TheDpadOrTheArrowsStepThroughTheItemsAndAOrEnterTakesOne) {
  const struct {
    const char* down;
    const char* up;
    const char* take;
  } kWays[] = {{"204", "203", "195"}, {"40", "38", "13"}};
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.take);
    MenuRig rig;
    // The first step down speaks zarin, the first item, although the announcement has already
    // passed it. From there the steps go to varnel, back to zarin, round to options, then up
    // through eg and ars to borel, which is taken.
    rig.desktop.PressOnSound("sn2", way.down, 0.1);
    rig.desktop.PressOnSound("zarin", way.down, 0.1);
    rig.desktop.PressOnSound("varnel", way.up, 0.1);
    rig.desktop.PressOnSound("zarin", way.up, 0.1);  // round to the last
    rig.desktop.PressOnSound("options", way.up, 0.1);
    rig.desktop.PressOnSound("eg", way.up, 0.1);
    rig.desktop.PressOnSound("ars", way.up, 0.1);
    rig.desktop.PressOnSound("borel", way.take, 0.1);
    EXPECT_EQ(rig.Run(), 0);
    // Four sounds of the announcement up to the first step, then one word for each of the seven
    // steps, without digits in between.
    std::vector<std::string> heard(kAnnouncement.begin(), kAnnouncement.begin() + 4);
    for (const char* word : {"zarin", "varnel", "zarin", "options", "eg", "ars", "borel"}) {
      heard.push_back(word);
    }
    EXPECT_EQ(rig.HeardNames(), heard);
    EXPECT_EQ(rig.StartedPrograms(), std::vector<std::string>{"borel"});
  }
  // B, 196, is pressed after a step, so an item was there to be taken; pnoc heard twice shows that
  // the menu started over instead.
  MenuRig rig;
  rig.desktop.PressOnSound("sn2", "204", 0.1);
  rig.desktop.PressOnSound("zarin", "196", 0.1);
  rig.desktop.PressOnSound("pnoc", "53", 0.1);
  EXPECT_EQ(rig.Run(), 0);
  EXPECT_EQ(rig.StartedPrograms(), std::vector<std::string>{"borel"});
  const auto heard = rig.HeardNames();
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "pnoc"), 2);
}

}  // namespace
}  // namespace velo
