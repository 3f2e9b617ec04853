/*
 * Checks how a records table of 27 time and date pairs is turned into text, parsed back, compared
 * with a race time and read from disk. The first tests work on strings alone, with FormatRecords
 * and ParseRecords checked against each other and against hand-made text. The later ones use a
 * temporary folder to see what ReadRecords returns and what it leaves on disk when the file is
 * absent, good or damaged.
 */
#include "race/records.h"

#include <gtest/gtest.h>

#include "desktop/clock.h"
#include "desktop/files.h"
#include "support/temp_folder.h"

namespace velo {
namespace {

using testing::TempFolder;

// Only text up to a CR LF counts as a line, so a last line without its line end is not returned;
// it fails the check after the loop instead.
std::vector<std::string> CrlfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2) {
    lines.push_back(text.substr(from, end - from));
  }
  EXPECT_EQ(from, text.size()) << "text after the last line end";
  return lines;
}

std::string Repeat(const std::string& pair, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += pair;
  return text;
}

// Laps count slowest: 3 laps at level 2 is pair (3 - 1) * 3 + 2 = 8, and 9 laps at level 3 is pair
// 27, the last.
TEST(Records, TheFileHoldsTwentySevenPairsInLapsThenLevelOrder) {
  RecordsTable table;
  table.At(3, 2) = {83.456, "1/2/2026"};
  table.At(9, 3) = {600.5, "12/13/26"};
  EXPECT_EQ(RecordPairNumber(3, 2), 8);
  const std::vector<std::string> lines = CrlfLines(FormatRecords(table));
  // Stops the test on a wrong count, since the fixed indexes below reach up to 53.
  ASSERT_EQ(lines.size(), 54u);
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    const std::size_t pair = i / 2 + 1;
    if (pair == 8 || pair == 27) continue;
    EXPECT_EQ(lines[i], "0") << pair;
    EXPECT_EQ(lines[i + 1], "2/02/01") << pair;
  }
  EXPECT_EQ(lines[14], "83.456");  // lines 15 and 16
  EXPECT_EQ(lines[15], "1/2/2026");
  EXPECT_EQ(lines[52], "600.5");
  EXPECT_EQ(lines[53], "12/13/26");
  EXPECT_EQ(ParseRecords(FormatRecords(table))->At(3, 2).time, 83.456);
}

// Blank lines at the end are tolerated, but a 28th pair is not.
TEST(Records, OnlyExactlyTwentySevenCompletePairsAreATable) {
  const std::string pair = "0\r\n2/02/01\r\n";
  struct Case {
    const char* what;
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"27 pairs", Repeat(pair, 27), true},
      {"cut after pair 26", Repeat(pair, 26), false},
      {"pair 27 without its date", Repeat(pair, 26) + "0\r\n", false},
      {"a blank line after pair 27", Repeat(pair, 27) + "\r\n", true},
      {"28 pairs", Repeat(pair, 28), false},
      {"line feeds alone", Repeat("0\n2/02/01\n", 27), true},
      {"blanks around the time", Repeat(" 12.5 \r\n2/02/01\r\n", 27), true},
      {"a time that is not a number", "fast\r\n2/02/01\r\n" + Repeat(pair, 26), false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseRecords(c.text).has_value(), c.valid) << c.what;
  }
  EXPECT_EQ(ParseRecords(Repeat(" 12.5 \r\n2/02/01\r\n", 27))->At(9, 3).time, 12.5);
  // An empty date line still counts as half of a pair, so this pair and 26 more make 27.
  const auto odd = ParseRecords("7\r\n\r\n" + Repeat(pair, 26));
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->At(1, 1).date, "");  // the date line as it is
}

TEST(Records, ARaceAsFastAsTheRecordOrOnAnEmptyEntryIsANewRecord) {
  EXPECT_TRUE(IsNewRecord(80, 80));
  EXPECT_TRUE(IsNewRecord(79.999, 80));
  EXPECT_FALSE(IsNewRecord(80.001, 80));
  // A time of 0 marks an empty entry, so even 500 beats it, which a plain comparison of the two
  // times would refuse.
  EXPECT_TRUE(IsNewRecord(500, 0));
}

TEST(Records, AMissingFileIsCreatedEmptyAndAGoodOneLeftAsItIs) {
  TempFolder folder;
  const RecordsTable read = ReadRecords(folder.Path(), folder.Path(), "varnel.rec").table;
  EXPECT_EQ(read.At(5, 2).time, 0);
  EXPECT_EQ(read.At(5, 2).date, "2/02/01");
  EXPECT_EQ(folder.Read("varnel.rec"), FormatRecords(RecordsTable{}));

  RecordsTable table;
  table.At(2, 1) = {45.5, "1/2/2026"};
  // Written by hand: blanks around the number, and the name in capitals.
  std::string text = FormatRecords(table);
  // The added blanks make the text differ from what FormatRecords gives, so a file that was parsed
  // and written again would show below.
  text.replace(text.find("45.5"), 4, " 45.5 ");
  folder.Write("ZARIN.REC", text);
  EXPECT_EQ(ReadRecords(folder.Path(), folder.Path(), "zarin.rec").table.At(2, 1).time, 45.5);
  EXPECT_EQ(folder.Read("ZARIN.REC"), text);
  // Left under its own name (a file system may ignore case, so the folder
  // is asked for the name itself).
  EXPECT_EQ(FindFileIgnoringCase(folder.Path(), "zarin.rec")->filename(), "ZARIN.REC");
}

TEST(Records, ADamagedFileIsKeptAsideBeforeTheEmptyTableReplacesIt) {
  TempFolder folder;
  // One pair short of a table. The times are not 0, so a table that took over the readable pairs
  // would fail the check of entry (1, 1).
  const std::string cut = Repeat("61.25\r\n1/2/2026\r\n", 26);
  const std::tm today = LocalTime(std::time(nullptr));
  char stamp[16];
  std::strftime(stamp, sizeof stamp, "%Y%m%d", &today);
  const std::string aside = std::string("varnel.rec.damaged-") + stamp;

  // The second round finds the first round's name already taken on the same day, so its copy goes
  // to the name ending in -2.
  for (const std::string& name : {aside, aside + "-2"}) {
    folder.Write("varnel.rec", cut);
    const RecordsTable read = ReadRecords(folder.Path(), folder.Path(), "varnel.rec").table;
    EXPECT_EQ(read.At(1, 1).time, 0);
    EXPECT_EQ(folder.Read("varnel.rec"), FormatRecords(RecordsTable{}));
    EXPECT_EQ(folder.Read(name), cut) << name;
  }
}

}  // namespace
}  // namespace velo
