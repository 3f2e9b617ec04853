// The lines a real desktop tells go to a log in the save folder too: on
// Windows the game is a window program, whose standard error nobody sees.
#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>
#include <cstddef>
#include <memory>
#include <string>

#include "desktop/live_desktop.h"
#include "support/temp_folder.h"

namespace velo {
namespace {

using testing::TempFolder;

// Whether `line` is "YYYY-MM-DD hh:mm:ss " (digits where the letters stand)
// followed by `rest`.
bool StampedLine(const std::string& line, const std::string& rest) {
  const std::string shape = "dddd-dd-dd dd:dd:dd ";
  if (line.size() != shape.size() + rest.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
    if (shape[i] == 'd' ? !digit : line[i] != shape[i]) return false;
  }
  return line.compare(shape.size(), rest.size(), rest) == 0;
}

// The live desktop's own services, with nothing to show and no keys.
class BareLiveDesktop final : public LiveDesktop {
 public:
  BareLiveDesktop() : LiveDesktop("zarin", "") {}

  void ShowTitle(const std::string&) override {}
  void SetKeyHandler(KeyHandler) override {}
  void Yield() override {}
  void WaitForInput(double) override {}
  void WaitForAudio(double) override {}
  void Wake() override {}
};

// A live desktop's game folder is the working directory it starts in.
std::unique_ptr<BareLiveDesktop> DesktopIn(const std::filesystem::path& folder) {
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  auto desktop = std::make_unique<BareLiveDesktop>();
  std::filesystem::current_path(before);
  return desktop;
}

TEST(ProblemLog, EachLineToldIsAddedWithDateAndTimeAndTheProgramsName) {
  TempFolder game;
  auto desktop = DesktopIn(game.Path());
  ASSERT_EQ(desktop->SaveFolder(), game.Path());
  desktop->TellProblem("the speech rate was not saved");
  desktop->TellProblem("the race program korvo could not be started");

  const std::string log = game.Read("velo7.log");
  const std::size_t firstEnd = log.find("\r\n");
  ASSERT_NE(firstEnd, std::string::npos) << log;
  EXPECT_TRUE(StampedLine(log.substr(0, firstEnd), "zarin: the speech rate was not saved")) << log;
  ASSERT_GE(log.size(), firstEnd + 4) << log;
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n") << log;
  EXPECT_TRUE(StampedLine(log.substr(firstEnd + 2, log.size() - firstEnd - 4),
                          "zarin: the race program korvo could not be started"))
      << log;
}

TEST(ProblemLog, PastItsLimitTheLogStartsAfreshAndKeepsTheOneBefore) {
  const struct {
    std::size_t before;  // bytes in the log before the line
    bool startsAfresh;
  } cases[] = {{1000, false}, {64 * 1024 - 100, false}, {64 * 1024 - 20, true}, {200000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    TempFolder game;
    const std::string earlier(c.before, 'x');
    game.Write("velo7.log", earlier);
    game.Write("velo7.log.old", "older still");
    auto desktop = DesktopIn(game.Path());
    desktop->TellProblem("a record was not saved");

    const std::string log = game.Read("velo7.log");
    EXPECT_LE(log.size(), 64u * 1024) << log.size();
    if (c.startsAfresh) {
      EXPECT_EQ(log.find('x'), std::string::npos);
      EXPECT_EQ(game.Read("velo7.log.old"), earlier);
    } else {
      EXPECT_EQ(log.substr(0, earlier.size()), earlier);
      EXPECT_EQ(game.Read("velo7.log.old"), "older still");
    }
    EXPECT_NE(log.find("zarin: a record was not saved\r\n"), std::string::npos);
  }
}

// A log that cannot be written costs the game nothing: the line is told on
// standard error all the same, and the game goes on.
TEST(ProblemLog, ALogThatCannotBeWrittenIsLeftAlone) {
  TempFolder game;
  std::filesystem::create_directory(game.Path() / "velo7.log");
  auto desktop = DesktopIn(game.Path());
  desktop->TellProblem("the speaker setting was not saved");
  EXPECT_TRUE(std::filesystem::is_directory(game.Path() / "velo7.log"));
  EXPECT_TRUE(std::filesystem::is_empty(game.Path() / "velo7.log"));
}

}  // namespace
}  // namespace velo
