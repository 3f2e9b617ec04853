#include "desktop/files.h"

#include <gtest/gtest.h>

#include <optional>

#include "desktop/process.h"
#include "support/processes.h"
#include "support/temp_folder.h"

namespace velo {
namespace {

using testing::TempFolder;

TEST(Files, PresenceIgnoresLetterCaseButPrefersAnExactMatch) {
  TempFolder folder;
  folder.Write("SpeechSP.TXT", "1\r\n");
  EXPECT_TRUE(FilePresent(folder.Path(), "speechsp.txt"));
  EXPECT_FALSE(FilePresent(folder.Path(), "speakcfg.txt"));
  EXPECT_EQ(FindFileIgnoringCase(folder.Path(), "speechsp.txt")->filename(), "SpeechSP.TXT");

  folder.Write("speechsp.txt", "2\r\n");
  // Where letter case is ignored, that wrote into the one file there is, and
  // its name on the disk is still the one found.
  EXPECT_EQ(FindFileIgnoringCase(folder.Path(), "speechsp.txt")->filename(),
            folder.IgnoresLetterCase() ? "SpeechSP.TXT" : "speechsp.txt");
  EXPECT_EQ(*ReadTextFile(folder.Path(), "speechsp.txt"), "2\r\n");
}

TEST(Files, AKeptFileIsTheSaveFoldersElseTheGameFolders) {
  const struct {
    const char* saved;    // name in the save folder; nullptr: none
    const char* brought;  // name in the game folder; nullptr: none
    const char* found;    // what is read; nullptr: nothing
    bool inGameFolder;
  } cases[] = {
      {"SpeechSP.txt", "speechsp.txt", "saved", false},
      {nullptr, "SPEECHSP.TXT", "brought", true},
      {"speakcfg.txt", "speakcfg.txt", nullptr, false},
      {nullptr, nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.saved ? c.saved : "-") + " " + (c.brought ? c.brought : "-"));
    TempFolder save, game;
    if (c.saved) save.Write(c.saved, "saved");
    if (c.brought) game.Write(c.brought, "brought");
    const auto kept = ReadKeptFile(save.Path(), game.Path(), "speechsp.txt");
    ASSERT_EQ(kept.has_value(), c.found != nullptr);
    if (!kept) continue;
    EXPECT_EQ(kept->text, c.found);
    EXPECT_EQ(kept->inGameFolder, c.inGameFolder);
    EXPECT_EQ(kept->path, (c.inGameFolder ? game.Path() / c.brought : save.Path() / c.saved));
  }

  // One folder for both: the file is the save folder's.
  TempFolder both;
  both.Write("Varnel.REC", "pairs");
  const auto kept = ReadKeptFile(both.Path(), both.Path(), "varnel.rec");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->text, "pairs");
  EXPECT_FALSE(kept->inGameFolder);
}

TEST(Files, ReplaceWritesTheWholeFileAndLeavesNoTemporaryBehind) {
  TempFolder folder;
  folder.Write("Varnel.REC", "old");
  ASSERT_EQ(ReplaceTextFile(folder.Path(), "varnel.rec", "new contents\r\n"), std::nullopt);
  // The file already there, in whatever case, is the one replaced.
  EXPECT_EQ(folder.Read("Varnel.REC"), "new contents\r\n");
  EXPECT_EQ(FindFileIgnoringCase(folder.Path(), "varnel.rec")->filename(), "Varnel.REC");
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST(Files, ReplaceRemovesWhatKilledWritersOfTheSameFileLeftAndNothingElse) {
  TempFolder folder;
  const std::string dead = std::to_string(testing::IdOfAnEndedProcess());
  // A writer still at work somewhere.
  const testing::WaitingProcess living;
  const std::string self = std::to_string(ProcessId());
  const std::string tmp = ".speechsp.txt.tmp-";

  const std::vector<std::string> abandoned = {tmp + dead + "-0", tmp + dead + "-17"};
  std::vector<std::string> kept = {
      tmp + std::to_string(living.Id()) + "-0",  // a write under way in another process
      tmp + self + "-99",         // and in this one
      ".speakcfg.txt.tmp-" + dead + "-0",
      ".SPEECHSP.TXT.tmp-" + dead + "-0",
      "speechsp.txt.tmp-" + dead + "-0",
      tmp + dead,
      tmp + dead + "-",
      tmp + dead + "-0.bak",
      tmp + dead + "-0-1",
      tmp + "-" + dead + "-0",
      tmp + "0-0",
      tmp + "99999999999999999999-0",
      tmp + "x" + dead + "-0",
  };
  // Where letter case is ignored that name is an abandoned file's.
  if (folder.IgnoresLetterCase()) std::erase(kept, ".SPEECHSP.TXT.tmp-" + dead + "-0");
  for (const auto& name : abandoned) folder.Write(name, "11");
  for (const auto& name : kept) folder.Write(name, "11");
  // Only files are ever ours.
  const std::string folderNamed = tmp + dead + "-5";
  std::filesystem::create_directory(folder.Path() / folderNamed);

  ASSERT_EQ(ReplaceTextFile(folder.Path(), "speechsp.txt", "16000\r\n"), std::nullopt);
  EXPECT_EQ(folder.Read("speechsp.txt"), "16000\r\n");
  for (const auto& name : abandoned) EXPECT_FALSE(folder.Exists(name)) << name;
  for (const auto& name : kept) EXPECT_EQ(folder.Read(name), "11") << name;
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / folderNamed));
}

TEST(Files, ReplaceFailsCleanlyInAFolderThatCannotBeWritten) {
  const auto failure = ReplaceTextFile("/nonexistent-folder-of-velo7", "speechsp.txt", "1\r\n");
  ASSERT_NE(failure, std::nullopt);
  // The system's own words for why.
  EXPECT_NE(failure->find(testing::SystemWordsForAMissingFolder()), std::string::npos) << *failure;
}

}  // namespace
}  // namespace velo
