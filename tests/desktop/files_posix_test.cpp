// Where settings go on Linux and other POSIX systems: the XDG data folder,
// found through the environment. Windows asks the shell for its folder
// instead (tests/desktop/windows_desktop_test.cpp).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "desktop/files.h"
#include "desktop/process.h"
#include "support/temp_folder.h"

namespace velo {
namespace {

using testing::TempFolder;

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
