#include "desktop/files.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(FindFileIgnoringCase(folder.Path(), "speechsp.txt")->filename(), "speechsp.txt");
  EXPECT_EQ(*ReadTextFile(folder.Path(), "speechsp.txt"), "2\r\n");
}

TEST(Files, ReplaceWritesTheWholeFileAndLeavesNoTemporaryBehind) {
  TempFolder folder;
  folder.Write("Varnel.REC", "old");
  ASSERT_TRUE(ReplaceTextFile(folder.Path(), "varnel.rec", "new contents\r\n"));
  // The file already there, in whatever case, is the one replaced.
  EXPECT_EQ(folder.Read("Varnel.REC"), "new contents\r\n");
  EXPECT_FALSE(folder.Exists("varnel.rec"));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST(Files, ReplaceFailsCleanlyInAFolderThatCannotBeWritten) {
  EXPECT_FALSE(ReplaceTextFile("/nonexistent-folder-of-velo7", "speechsp.txt", "1\r\n"));
}

}  // namespace
}  // namespace velo
