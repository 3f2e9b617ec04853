// A game folder that cannot be written, for real: unpacked under a system
// folder, or shared. The settings and records the player brought along in
// it are read from there; everything written goes to the user's own folder.
// Root writes anywhere, so a test run as root plays the game as an
// unprivileged user in a child process.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "desktop/files.h"
#include "launcher/launcher_rig.h"
#include "race/race_end.h"
#include "race/records.h"
#include "race_rigs.h"
#include "support/key_texts.h"
#include "support/temp_folder.h"

namespace velo {
namespace {

using testing::TempFolder;

// The user every system has that owns nothing.
constexpr uid_t kNobody = 65534;
// The child's exit status when the folder it got could be written after all.
constexpr int kFolderWritable = 77;

bool BecomeNobody() {
  return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
         ::setresuid(kNobody, kNobody, kNobody) == 0;
}

// Runs `play` in a child process for which `game` cannot be written and
// `data` is the user's data folder; the child's own failures are printed by
// the test framework there and come back as its exit status.
void PlayWithReadOnlyGameFolder(
    const std::filesystem::path& game, const std::filesystem::path& data,
    const std::function<void(const std::filesystem::path& save)>& play) {
  const bool root = ::geteuid() == 0;
  ASSERT_EQ(::chmod(game.c_str(), 0555), 0);
  if (root) {
    ASSERT_EQ(::chown(data.c_str(), kNobody, kNobody), 0);
  }
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Never returns: the scratch folders belong to the parent.
    if (root && !BecomeNobody()) ::_exit(kFolderWritable);
    if (FolderWritable(game)) ::_exit(kFolderWritable);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    const auto save = ChooseSaveFolder(game);
    EXPECT_EQ(save, data / "velo7");
    play(save);
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(game.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kFolderWritable) {
    if (std::getenv("CI")) FAIL() << "no folder that cannot be written could be made";
    GTEST_SKIP() << "no folder that cannot be written could be made";
  }
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's failures are printed above";
}

TEST(ReadOnlyGameFolder, TheLauncherTakesTheSettingsFromItAndSavesTheNewRateInTheUsersFolder) {
  testing::LauncherRig rig(testing::TokenCommandLine());
  rig.folder.Write("SpeechSP.TXT", "30000\r\n");
  rig.folder.Write("speakcfg.txt", "2\r\n");
  TempFolder data;
  // The speech-rate menu, one step faster, then the first track.
  rig.desktop.PressOnSound("pnoc", "54", 0.05);
  rig.desktop.PressOnSound("speech", KeyText(vk::Letter('F')), 0.05);
  rig.desktop.PressOnSound("speech", KeyText(vk::Letter('K')), 0.05);
  rig.desktop.PressOnSound("pnoc", "49", 0.05);

  PlayWithReadOnlyGameFolder(rig.folder.Path(), data.Path(), [&rig](const auto& save) {
    rig.desktop.SetSaveFolder(save);
    EXPECT_EQ(rig.Run(), 0);
    // No speaker check: the orientation in the game folder counts.
    EXPECT_EQ(rig.HeardNames(), (std::vector<std::string>{"pnoc", "speech", "speech", "pnoc"}));
    std::vector<std::int64_t> rates;
    for (const auto& heard : rig.Heard()) rates.push_back(heard.rate);
    EXPECT_EQ(rates, (std::vector<std::int64_t>{30000, 30000, 30500, 30500}));
  });

  EXPECT_EQ(rig.folder.Read("SpeechSP.TXT"), "30000\r\n");
  EXPECT_EQ(rig.OtherFiles(), (std::set<std::string>{"SpeechSP.TXT", "speakcfg.txt"}));
  const auto saved = data.Path() / "velo7";
  EXPECT_EQ(ReadTextFile(saved, "speechsp.txt"), "30500\r\n");
  EXPECT_FALSE(FilePresent(saved, "speakcfg.txt"));
}

TEST(ReadOnlyGameFolder, ARecordIsAddedToTheRecordsBroughtAlongAndSavedInTheUsersFolder) {
  testing::RaceRig rig(TrackOf("varnel"), 1, 1);
  rig.state().raceStartTime = rig.desktop.Timer() - 70.0;
  RecordsTable brought;
  brought.At(2, 1) = {45.5, "1/2/2026"};
  brought.At(1, 1) = {80.25, "1/3/2026"};
  rig.folder.Write("Varnel.REC", FormatRecords(brought));
  TempFolder data;
  rig.desktop.PressOnSound("plag", kKeyN);

  PlayWithReadOnlyGameFolder(rig.folder.Path(), data.Path(), [&rig](const auto& save) {
    rig.desktop.SetSaveFolder(save);
    EXPECT_EQ(FinishedRace(rig.form), AfterRace::kToLauncher);
    EXPECT_EQ(rig.desktop.Problems(), std::vector<std::string>{});
  });

  RecordsTable expected = brought;
  expected.At(1, 1) = {70.0, "12/13/2026"};
  EXPECT_EQ(rig.folder.Read("Varnel.REC"), FormatRecords(brought));
  EXPECT_EQ(ReadTextFile(data.Path() / "velo7", "varnel.rec"), FormatRecords(expected));
}

}  // namespace
}  // namespace velo
