#include "desktop/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "desktop/process.h"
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
  ASSERT_EQ(ReplaceTextFile(folder.Path(), "varnel.rec", "new contents\r\n"), std::nullopt);
  // The file already there, in whatever case, is the one replaced.
  EXPECT_EQ(folder.Read("Varnel.REC"), "new contents\r\n");
  EXPECT_FALSE(folder.Exists("varnel.rec"));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

// A process id no process has: a child's, once it has ended and been reaped.
pid_t PidOfAnEndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// A writer still at work somewhere: a child that waits to be killed.
class LivingProcess {
 public:
  LivingProcess() : pid_(::fork()) {
    if (pid_ == 0) {
      ::pause();
      ::_exit(0);
    }
  }
  ~LivingProcess() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  LivingProcess(const LivingProcess&) = delete;
  LivingProcess& operator=(const LivingProcess&) = delete;
  std::string Pid() const { return std::to_string(pid_); }

 private:
  pid_t pid_;
};

TEST(Files, ReplaceRemovesWhatKilledWritersOfTheSameFileLeftAndNothingElse) {
  TempFolder folder;
  const std::string dead = std::to_string(PidOfAnEndedProcess());
  const LivingProcess living;
  const std::string self = std::to_string(::getpid());
  const std::string tmp = ".speechsp.txt.tmp-";

  const std::vector<std::string> abandoned = {tmp + dead + "-0", tmp + dead + "-17"};
  const std::vector<std::string> kept = {
      tmp + living.Pid() + "-0",  // a write under way in another process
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
  EXPECT_NE(failure->find("No such file or directory"), std::string::npos) << *failure;
}

// Sets an environment variable for the life of a test, as it was before.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Files, SettingsStayInTheGameFolderWhenItCanBeWrittenElseGoToTheUsersOwn) {
  TempFolder game;
  TempFolder home;
  const ScopedVariable data("XDG_DATA_HOME", (home.Path() / "data").c_str());
  EXPECT_EQ(ChooseSaveFolder(game.Path()), game.Path());
  EXPECT_FALSE(game.Exists(".velo7-write-test-" + std::to_string(ProcessId())));

  // A game folder that cannot be written (here, one that is not there).
  const auto readOnly = game.Path() / "not-there";
  EXPECT_EQ(ChooseSaveFolder(readOnly), home.Path() / "data" / "velo7");
  EXPECT_TRUE(std::filesystem::is_directory(home.Path() / "data" / "velo7"));

  // Without XDG_DATA_HOME (or with a relative one), under HOME.
  const ScopedVariable relative("XDG_DATA_HOME", "relative/data");
  const ScopedVariable homeVariable("HOME", home.Path().c_str());
  EXPECT_EQ(ChooseSaveFolder(readOnly), home.Path() / ".local" / "share" / "velo7");
  // Nowhere to go: the game folder, where writes fail and are told.
  const ScopedVariable noHome("HOME", nullptr);
  EXPECT_EQ(ChooseSaveFolder(readOnly), readOnly);
}

}  // namespace
}  // namespace velo
