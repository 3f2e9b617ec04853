/*
 * Places a simulated race on the finish line with a chosen time, runs the end of the race, and
 * compares the returned choice, the words heard and the records file with hand-worked
 * expectations. Keys are scripted before the call, tied to the sound they answer, because the call
 * returns after the question has been settled. The trace keeps the order and timing of sound
 * calls, while the rig's folder shows what reached the disk. A few tests instead check the time,
 * distance and date helpers directly, or the end of an abandoned race.
 */
#include "race/race_end.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <fstream>

#include "desktop/clock.h"
#include "race/drive_step.h"
#include "race/records.h"
#include "race/spoken_result.h"
#include "race_rigs.h"
#include "sim/sound_pack.h"
#include "support/key_texts.h"

namespace velo {
namespace {

using testing::RaceRig;
using Words = std::vector<std::string>;

// A race on the finish line: `raceTime` seconds on the race clock, the last
// lap just ended.
struct FinishRig : RaceRig {
  // The arguments run difficulty first and laps second, the reverse of StoreRecord and
  // RecordsTable::At, so a level 3 race over 2 laps is FinishRig(3, 2, ...) but At(2, 3).
  FinishRig(int difficulty, int laps, double raceTime,
            const TrackDefinition& track = TrackOf("varnel"))
      : RaceRig(track, difficulty, laps) {
    state().lapNumber = laps;
    // The base rig has just set the start to the current clock. Moving it back by raceTime makes
    // the finish see that much elapsed time without driving a lap.
    state().raceStartTime = desktop.Timer() - raceTime;
  }

  // Replaces the whole records file with a table holding this one entry, so call it before the
  // race is finished. A failed ASSERT here leaves this helper but does not stop the calling test.
  void StoreRecord(int laps, int level, double time, const std::string& date) {
    RecordsTable table;
    table.At(laps, level) = {time, date};
    ASSERT_EQ(WriteRecords(folder.Path(), "varnel.rec", table), std::nullopt);
  }

  // What was said from the first "ytf" up to the question, with a "," for
  // every pause unit.
  std::string Result() const {
    std::string said;
    bool started = false;
    for (const auto& call : trace.calls) {
      if (call.op != "PlayOnce") continue;
      if (call.sound == "ytf") started = true;
      // Pauses and sounds from before the result are skipped, so the text starts with "ytf" and
      // has no leading commas.
      if (!started) continue;
      if (call.sound == "plag") break;
      if (!said.empty()) said += ' ';
      said += call.sound == "spacer" ? "," : call.sound;
    }
    return said;
  }

  // The words alone, from the first "ytf" on, the question included.
  Words Spoken() const {
    // If the result was cut or repeated, this still runs from the first "ytf" to the last sound
    // heard. Without any "ytf" it is empty.
    const Words all = heard.Sounds();
    const auto ytf = std::find(all.begin(), all.end(), "ytf");
    return Words(ytf, all.end());
  }
};

Words Concat(std::initializer_list<Words> parts) {
  Words all;
  for (const Words& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(RaceEnd, TheRaceTimeIsCutToWholeMillisecondsAndSpansMidnight) {
  struct Case {
    double start, now, time;
  };
  // The fifth case crosses midnight: 10 seconds remain after 86390 in a day of 86400, and 5 more
  // give 15. In the third, 43223.045 has no exact double, so the difference may fall a hair below
  // 23.045, where a bare cut could give 23.044.
  const Case cases[] = {
      {43200, 43200 + 83.4567, 83.456},
      {43200, 43223.4, 23.4},
      {43200, 43223.045, 23.045},
      {43200, 43260, 60},
      {86390, 5, 15},
      {0.25, 0.2509999, 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(RaceTime(c.start, c.now), c.time) << c.now;
}

TEST(RaceEnd, TheTimeIsSpokenInMinutesSecondsAndTheDigitsOfItsFraction) {
  FinishRig rig(1, 1, 83.4567);
  // A record of 50 beats 83.456, so this race sets none and the file does not affect the time
  // sentence.
  rig.StoreRecord(1, 1, 50, "1/2/2026");
  rig.desktop.PressOnSound("plag", kKeyN);
  EXPECT_EQ(FinishedRace(rig.form), AfterRace::kToLauncher);
  const std::string result = rig.Result();
  // The text is cut just after the first "secs", which closes the race time and leaves out the
  // record. Were "secs" absent, npos + 4 would wrap to 3 and the comparison would still fail.
  EXPECT_EQ(result.substr(0, result.find("secs") + 4),
            "ytf sn1 , lap sdl sn1 , sis , , , , sn1 , min sn20 sn3 , , point , sn4 , sn5 , sn6 "
            ", secs");

  struct Case {
    double time;
    Words words;
  };
  // Zeros at the end of the fraction are dropped but those in front are spoken: .4 is one digit,
  // .045 is three, and a whole 60 has no "point". One minute takes "min", while zero and two take
  // "mins".
  const Case cases[] = {
      {23.4, {"sn0", "mins", "sn20", "sn3", "point", "sn4", "secs"}},
      {23.045, {"sn0", "mins", "sn20", "sn3", "point", "sn0", "sn4", "sn5", "secs"}},
      {60, {"sn1", "min", "sn0", "secs"}},
      {125.5, {"sn2", "mins", "sn5", "point", "sn5", "secs"}},
  };
  for (const Case& c : cases) {
    FinishRig timed(1, 1, c.time);
    // Ten seconds is faster than each case, so none of them becomes a record.
    timed.StoreRecord(1, 1, 10, "1/2/2026");
    timed.desktop.PressOnSound("plag", kKeyN);
    FinishedRace(timed.form);
    const Words spoken = timed.Spoken();
    // The first six words are "ytf", the lap count, "lap", "sdl", the level and "sis". The size
    // must be asserted first, since the slice below would otherwise run past the end.
    ASSERT_GE(spoken.size(), 6 + c.words.size());
    EXPECT_EQ(Words(spoken.begin() + 6, spoken.begin() + 6 + c.words.size()), c.words) << c.time;
  }
}

TEST(RaceEnd, AFirstRaceSetsTheRecordAfterAnnouncingTheEmptyOne) {
  FinishRig rig(2, 1, 83.4567);
  rig.state().carsPassed = 3;
  rig.desktop.PressOnSound("plag", kKeyN);
  EXPECT_EQ(FinishedRace(rig.form), AfterRace::kToLauncher);
  const Words time = {"ytf",  "sn1", "lap",   "sdl", "sn2", "sis", "sn1", "min",
                      "sn20", "sn3", "point", "sn4", "sn5", "sn6", "secs"};
  // The old record is spoken before it is replaced. An empty entry comes out as zero minutes, zero
  // seconds and the numbers 2, 2 and 2001.
  const Words record = {"nr",   "fin1", "passed", "sn3", "cars", "or",       "sn1",
                        "lap",  "sdl",  "sn2",    "was", "sn0",  "mins",     "sn0",
                        "secs", "od",   "sn2",    "sn2", "sn2",  "thousand", "sn1"};
  EXPECT_EQ(rig.Spoken(), Concat({time, record, {"plag"}}));

  RecordsTable expected;
  // The entry is for 1 lap at level 2, holds the time already cut from 83.4567, and takes the
  // simulated desktop's date. Comparing the whole text also proves that the other entries stay
  // empty.
  expected.At(1, 2) = {83.456, "12/13/2026"};
  EXPECT_EQ(rig.folder.Read("varnel.rec"), FormatRecords(expected));
}

TEST(RaceEnd, ATieIsANewRecordAndLevelOneHasNoCarsSentence) {
  FinishRig rig(1, 1, 83.456);
  rig.StoreRecord(1, 1, 83.456, "1/2/2026");
  // The tied time is identical to the stored one, so a different date is what reveals that the
  // entry was written anew.
  rig.desktop.SetDate("3/4/2026");
  rig.desktop.PressOnSound("plag", kKeyY);
  EXPECT_EQ(FinishedRace(rig.form), AfterRace::kRaceAgain);
  const Words spoken = rig.Spoken();
  // The first "secs" ends the race time; what follows is the record part and the question.
  const Words record(std::find(spoken.begin(), spoken.end(), "secs") + 1, spoken.end());
  // The date heard is 1/2/2026, that of the record being replaced, not the new 3/4/2026.
  EXPECT_EQ(record, (Words{"nr",  "fin1", "or",  "sn1",      "lap",  "sdl", "sn1", "was",  "sn1",
                           "min", "sn20", "sn3", "point",    "sn4",  "sn5", "sn6", "secs", "od",
                           "sn1", "sn2",  "sn2", "thousand", "sn20", "sn6", "plag"}));
  EXPECT_EQ(ParseRecords(rig.folder.Read("varnel.rec"))->At(1, 1).date, "3/4/2026");
}

TEST(RaceEnd, ASlowerRaceHearsTheRecordAndLeavesTheFile) {
  FinishRig rig(3, 2, 90);
  rig.StoreRecord(2, 3, 80, "1/2/2026");
  const std::string before = rig.folder.Read("varnel.rec");
  rig.desktop.PressOnSound("plag", kKeyN);
  FinishedRace(rig.form);
  const Words spoken = rig.Spoken();
  const Words record(std::find(spoken.begin(), spoken.end(), "secs") + 1, spoken.end());
  // The time spoken here is the stored 80 seconds, 1 minute 20, and not the 90 just raced. From
  // two laps on the word is "laps", and a count of zero passed cars is still announced.
  EXPECT_EQ(record, (Words{"passed", "sn0", "cars", "tr",       "sn2",  "laps", "sdl",
                           "sn3",    "sis", "sn1",  "min",      "sn20", "secs", "od",
                           "sn1",    "sn2", "sn2",  "thousand", "sn20", "sn6",  "plag"}));
  EXPECT_EQ(rig.folder.Read("varnel.rec"), before);
}

// Nothing can be written where the records are kept: the result is spoken
// all the same, and the player's maintainer learns that the record was lost.
TEST(RaceEnd, ARecordThatCannotBeSavedIsSpokenAndTold) {
  FinishRig rig(1, 1, 70);
  // The parent folder does not exist either, so creating the file must fail.
  rig.desktop.SetSaveFolder(rig.folder.Path() / "missing" / "folder");
  rig.desktop.PressOnSound("plag", kKeyN);
  EXPECT_EQ(FinishedRace(rig.form), AfterRace::kToLauncher);
  const Words spoken = rig.Spoken();
  EXPECT_NE(std::find(spoken.begin(), spoken.end(), "nr"), spoken.end());
  const auto& told = rig.desktop.Problems();
  // Two messages are expected in this order: the cause, then its consequence for the record. The
  // size is asserted first because both are indexed below.
  ASSERT_EQ(told.size(), 2u);
  EXPECT_NE(told[0].find("varnel.rec could not be created"), std::string::npos) << told[0];
  EXPECT_NE(told[1].find("the new record was not saved"), std::string::npos) << told[1];
}

// A damaged records file that cannot be kept aside (here a folder stands in
// the way of the name it would get) is never written over.
TEST(RaceEnd, ADamagedFileThatCannotBeKeptAsideIsLeftAsItIs) {
  FinishRig rig(1, 1, 70);
  const std::string damaged = "61.25\r\n1/2/2026\r\n";
  rig.folder.Write("varnel.rec", damaged);
  char stamp[16];
  // The name for a damaged file carries the machine's own date, not the simulated desktop's, so
  // the test has to build it from the real clock.
  const std::tm today = LocalTime(std::time(nullptr));
  std::strftime(stamp, sizeof stamp, "%Y%m%d", &today);
  for (const std::string suffix : {"", "-2", "-3"}) {
    std::filesystem::create_directory(rig.folder.Path() /
                                      ("varnel.rec.damaged-" + std::string(stamp) + suffix));
    // The folder is given a file because std::filesystem::remove deletes an empty folder but fails
    // on a filled one.
    std::ofstream(rig.folder.Path() / ("varnel.rec.damaged-" + std::string(stamp) + suffix) / "x")
        << "x";
  }
  rig.desktop.PressOnSound("plag", kKeyN);
  FinishedRace(rig.form);
  EXPECT_EQ(rig.folder.Read("varnel.rec"), damaged);
  ASSERT_EQ(rig.desktop.Problems().size(), 1u);
  EXPECT_NE(rig.desktop.Problems()[0].find("damaged and could not be kept aside"),
            std::string::npos)
      << rig.desktop.Problems()[0];
}

// Records kept in the user's folder (the game folder could not be written)
// are the ones that count; those brought along in the game folder are only
// read, never renamed or written over, even when damaged.
TEST(RaceEnd, RecordsSavedElsewhereWinAndTheGameFoldersAreLeftAsTheyAre) {
  // The race takes 70 seconds, between the two stored times. It beats the 80.25 brought along but
  // not the saved 60.5, so hearing "nr" tells which file was used.
  RecordsTable brought, saved;
  brought.At(1, 1) = {80.25, "1/2/2026"};
  saved.At(1, 1) = {60.5, "1/3/2026"};
  const std::string damaged = "61.25\r\n1/2/2026\r\n";
  RecordsTable won;
  won.At(1, 1) = {70, "12/13/2026"};
  const struct {
    std::string inGameFolder;
    const RecordsTable* inSaveFolder;
    bool newRecord;
    std::string savedAfter;
  } cases[] = {
      {FormatRecords(brought), &saved, false, FormatRecords(saved)},
      {damaged, nullptr, true, FormatRecords(won)},
  };
  for (const auto& c : cases) {
    FinishRig rig(1, 1, 70);
    rig.folder.Write("varnel.rec", c.inGameFolder);
    testing::TempFolder save;
    // The upper-case name checks that a saved file is found whatever its case.
    if (c.inSaveFolder) save.Write("VARNEL.REC", FormatRecords(*c.inSaveFolder));
    rig.desktop.SetSaveFolder(save.Path());
    rig.desktop.PressOnSound("plag", kKeyN);
    FinishedRace(rig.form);

    const Words spoken = rig.Spoken();
    EXPECT_EQ(std::find(spoken.begin(), spoken.end(), "nr") != spoken.end(), c.newRecord);
    // With a saved file present nothing is written, so its upper-case name is read back; otherwise
    // the new record creates the lower-case one.
    EXPECT_EQ(save.Read(c.inSaveFolder ? "VARNEL.REC" : "varnel.rec"), c.savedAfter);
    EXPECT_EQ(rig.folder.Read("varnel.rec"), c.inGameFolder);
    EXPECT_EQ(rig.desktop.Problems(), std::vector<std::string>{});
  }
}

TEST(RaceEnd, AKeyDuringTheResultGoesToTheQuestionAndTheRecordIsStillKept) {
  FinishRig rig(1, 1, 70);
  // The key comes 0.1 seconds into "ytf" and cuts the rest of the result. It does not count as an
  // answer, so "plag" is still played and needs its own key.
  rig.desktop.PressOnSound("ytf", "32", 0.1);
  rig.desktop.PressOnSound("plag", kKeyN);
  FinishedRace(rig.form);
  EXPECT_EQ(rig.Spoken(), (Words{"ytf", "plag"}));
  EXPECT_EQ(ParseRecords(rig.folder.Read("varnel.rec"))->At(1, 1).time, 70);
}

TEST(RaceEnd, OtherKeysAtTheQuestionRepeatTheResultAndTheRecordIsWrittenOnce) {
  FinishRig rig(1, 1, 70);
  std::vector<double> storedAtEachResult;
  // The earlier hook is copied before being replaced and is called at the end of the new one, so
  // whatever the rig attached to a starting sound still happens.
  const auto started = rig.trace.onStarted;
  rig.trace.onStarted = [&](const std::string& sound) {
    if (sound == "ytf") {
      storedAtEachResult.push_back(ParseRecords(rig.folder.Read("varnel.rec"))->At(1, 1).time);
    }
    started(sound);
  };
  rig.desktop.PressOnSound("plag", "50");
  rig.desktop.PressOnSound("yorn", kKeyN);
  FinishedRace(rig.form);
  // The second time round no key comes during "plag" or the pause after it.
  const Words spoken = rig.Spoken();
  EXPECT_EQ(std::count(spoken.begin(), spoken.end(), "ytf"), 2);
  EXPECT_EQ(std::count(spoken.begin(), spoken.end(), "nr"), 2);
  EXPECT_EQ(spoken.back(), "yorn");
  // Zero at both results shows that the record is written after the question is answered, so a
  // repeated result does not meet its own time as the old record.
  EXPECT_EQ(storedAtEachResult, (std::vector<double>{0, 0}));
  EXPECT_EQ(ParseRecords(rig.folder.Read("varnel.rec"))->At(1, 1).time, 70);
}

TEST(RaceEnd, TheEngineWindsDownIn747HertzSteps) {
  struct Case {
    double from;
    std::size_t steps;
  };
  // 128410 Hz: low gear at 200, slowed by an edge; the sound control caps it.
  for (const Case c : {Case{20000, 13}, Case{11000, 1}, Case{10999, 0}, Case{128410, 158}}) {
    FinishRig rig(1, 1, 70);
    rig.state().engineFrequency = c.from;
    rig.desktop.PressOnSound("plag", kKeyN);
    // Taken after the rig has started its engine, so the calls made while setting up are not
    // counted as part of the winding down.
    const auto mark = rig.Mark();
    FinishedRace(rig.form);
    std::vector<std::int64_t> expected;
    // The starting frequency is itself the first step. From 20000, twelve drops of 747 reach 11036
    // and a thirteenth would give 10289, below 11000, so 13 values are sent.
    for (std::size_t i = 0; i < c.steps; ++i) expected.push_back(std::lround(c.from - 747.0 * i));
    const auto sent = rig.heard.Values("SetFrequency", "careng", mark);
    EXPECT_EQ(sent, expected) << c.from;
    // It stops at the idle: one step more would have gone below it.
    if (!sent.empty()) {
      EXPECT_GE(sent.back(), 11000) << c.from;
      EXPECT_LT(sent.back() - 747, 11000) << c.from;
    }
    // One pause unit after each step, before the sounds stop again.
    std::size_t pauses = 0;
    for (std::size_t i = mark; i < rig.trace.calls.size(); ++i) {
      const auto& call = rig.trace.calls[i];
      // A StopAll right at the mark opens the finish and must not end the count; the next one
      // closes the winding down.
      if (call.op == "StopAll" && i > mark) break;
      pauses += call.op == "PlayOnce" && call.sound == "spacer";
    }
    EXPECT_EQ(pauses, c.steps) << c.from;
    EXPECT_EQ(rig.heard.Starts("ytf", mark), 1);
  }
}

TEST(RaceEnd, SoundsThatFailTheCheckAtTheFinishEndTheProgramWithoutResults) {
  FinishRig rig(1, 1, 70);
  // The swap comes after the rig has loaded its sounds, so it is the check at the finish that
  // meets the wrong contents. The old file is removed first because copy_file fails when its
  // target exists.
  std::filesystem::remove(rig.folder.Path() / "land.wav");
  std::filesystem::copy_file(DeliveredSoundsFolder() / "doh.wav", rig.folder.Path() / "land.wav");
  const auto mark = rig.Mark();
  EXPECT_EQ(FinishedRace(rig.form), AfterRace::kEnd);
  const Words heard = rig.heard.Sounds(mark);
  ASSERT_EQ(heard.size(), 3u);
  // Either finish sound may be chosen, so both are accepted.
  EXPECT_TRUE(heard[0] == "fin1" || heard[0] == "fin2");
  EXPECT_EQ(Words(heard.begin() + 1, heard.end()), (Words{"cor", "expro"}));
  EXPECT_FALSE(rig.folder.Exists("varnel.rec"));
  // Two seconds of silence between the two.
  const double corLength = rig.sound->DurationMs(rig.sound->LoadWave("cor.wav")) / 1000.0;
  double corEnd = 0, exproStart = 0;
  for (const auto& call : rig.trace.calls) {
    if (call.op == "PlayOnce" && call.sound == "cor") corEnd = call.at + corLength;
    if (call.op == "PlayOnce" && call.sound == "expro") exproStart = call.at;
  }
  // A sound's trace entry holds its start, so the length of "cor" was added to get its end, from
  // which the silence is measured.
  EXPECT_NEAR(exproStart - corEnd, 2.0, 0.01);
}

TEST(RaceEnd, AnAbandonedRaceAsksTheQuestionAlone) {
  struct Case {
    const TrackDefinition& track;
    std::string title;
  };
  // At quitting, korvo puts the distance in the window title and varnel sets no title; an empty
  // string here means none is expected.
  for (const Case& c : {Case{TrackOf("korvo"), "1234.5"}, Case{TrackOf("varnel"), ""}}) {
    RaceRig rig(c.track);
    rig.state().segmentDistance = 1234.5;
    rig.desktop.PressOnSound("plag", "50", 0.2);
    rig.desktop.PressOnSound("yorn", kKeyY);
    const auto mark = rig.Mark();
    EXPECT_EQ(AbandonedRace(rig.form), AfterRace::kRaceAgain);
    // The running sounds are silenced before anything else, so the question is not asked over the
    // engine.
    EXPECT_EQ(rig.trace.calls[mark].op, "StopAll");
    EXPECT_EQ(rig.heard.Sounds(mark), (Words{"plag", "plag", "yorn"}));
    EXPECT_EQ(rig.desktop.Titles(), c.title.empty() ? Words{} : Words{c.title});
    EXPECT_FALSE(rig.folder.Exists(std::string(c.track.recordsFile)));
  }
}

TEST(RaceEnd, TheDistanceShownIsPlainDecimal) {
  EXPECT_EQ(DistanceText(0), "0");
  EXPECT_EQ(DistanceText(12000), "12000");
  EXPECT_EQ(DistanceText(1234.5), "1234.5");
  // In doubles this sum is 0.30000000000000004, so the text must be rounded to fewer digits, yet
  // keep the eight of 23456.789.
  EXPECT_EQ(DistanceText(0.1 + 0.2), "0.3");
  EXPECT_EQ(DistanceText(23456.789), "23456.789");
}

TEST(RaceEnd, DatesAreSpokenAsThreeNumbersWithTheYearLast) {
  struct Case {
    std::string date;
    Words words;
  };
  // The first two numbers are spoken in the order written, whether split by slashes or dashes, and
  // a leading blank or zero is ignored. Two-digit years count from 2000, so 99 becomes 2099.
  const Case cases[] = {
      {"2/02/01", {"sn2", "sn2", "sn2", "thousand", "sn1"}},
      {"12/13/2026", {"sn12", "sn13", "sn2", "thousand", "sn20", "sn6"}},
      {"13-12-26", {"sn13", "sn12", "sn2", "thousand", "sn20", "sn6"}},
      {" 5/7/99", {"sn5", "sn7", "sn2", "thousand", "sn90", "sn9"}},
  };
  for (const Case& c : cases) {
    RaceRig rig;
    ResultVoice voice(rig.form.playback);
    EXPECT_TRUE(SayDate(voice, c.date));
    EXPECT_EQ(rig.heard.Sounds(), c.words) << c.date;
  }
}

}  // namespace
}  // namespace velo
