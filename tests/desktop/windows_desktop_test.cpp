// What the desktop services do only on Windows: a replace that another
// program's open handle holds up, paths in letters outside the ANSI code
// page, the user's data folder, and starting a program by its full path.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop/clock.h"
#include "desktop/files.h"
#include "desktop/process.h"
#include "desktop/process_win32.h"
#include "support/temp_folder.h"

namespace velo {
namespace {

using testing::TempFolder;

// Opens the file the way a program that does not expect it to be replaced
// does: without FILE_SHARE_DELETE, which is what makes a replace fail.
HANDLE HoldOpen(const std::filesystem::path& path) {
  return ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int Entries(const std::filesystem::path& folder) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST(WindowsFiles, AReplaceWaitsForAnotherProgramToLetGoOfTheFile) {
  TempFolder folder;
  folder.Write("speechsp.txt", "11025\r\n");
  const HANDLE held = HoldOpen(folder.Path() / "speechsp.txt");
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread release([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::CloseHandle(held);
  });
  const auto failure = ReplaceTextFile(folder.Path(), "speechsp.txt", "16000\r\n");
  release.join();
  EXPECT_EQ(failure, std::nullopt);
  EXPECT_EQ(folder.Read("speechsp.txt"), "16000\r\n");
  EXPECT_EQ(Entries(folder.Path()), 1);
}

TEST(WindowsFiles, AReplaceHeldUpForGoodFailsWithTheReasonAndLeavesTheOldFile) {
  TempFolder folder;
  folder.Write("korvo.rec", "old");
  const HANDLE held = HoldOpen(folder.Path() / "korvo.rec");
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const auto start = std::chrono::steady_clock::now();
  const auto failure = ReplaceTextFile(folder.Path(), "korvo.rec", "new");
  const auto waited = std::chrono::steady_clock::now() - start;
  ::CloseHandle(held);
  ASSERT_NE(failure, std::nullopt);
  EXPECT_NE(failure->find("another program holds it open"), std::string::npos) << *failure;
  // Retried for a while before giving up.
  EXPECT_GE(waited, std::chrono::milliseconds(500));
  EXPECT_EQ(folder.Read("korvo.rec"), "old");
  EXPECT_EQ(Entries(folder.Path()), 1) << "the temporary file is removed";
}

// A refusal that waiting cannot end is told by its cause at once, not taken
// for another program's hold and waited on. (A read-only old file would be
// one too, but Wine replaces it where Windows refuses.)
TEST(WindowsFiles, AFolderInTheFilesPlaceIsToldAsSuch) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Path() / "speakcfg.txt");
  const auto failure = ReplaceTextFile(folder.Path(), "speakcfg.txt", "1\r\n");
  ASSERT_NE(failure, std::nullopt);
  EXPECT_NE(failure->find("a folder has its name"), std::string::npos) << *failure;
  EXPECT_EQ(failure->find("another program"), std::string::npos) << *failure;
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "speakcfg.txt"));
  EXPECT_EQ(Entries(folder.Path()), 1) << "the temporary file is removed";
}

TEST(WindowsFiles, FoldersNamedInAnyLettersWork) {
  TempFolder scratch;
  // Letters of three scripts: no single ANSI code page has them all.
  const auto folder =
      scratch.Path() / std::filesystem::path(u8"Spiele \u00e9t\u00e9 \u03a9 \u0416");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  EXPECT_TRUE(FolderWritable(folder));
  ASSERT_EQ(ReplaceTextFile(folder, "speakcfg.txt", "1\r\n"), std::nullopt);
  EXPECT_EQ(ReadTextFile(folder, "SPEAKCFG.TXT"), "1\r\n");

  std::FILE* created = CreateNewFile(folder / "take.wav");
  ASSERT_NE(created, nullptr);
  std::fputs("RIFF", created);
  std::fclose(created);
  EXPECT_EQ(CreateNewFile(folder / "take.wav"), nullptr) << "an existing file is never taken";
  std::FILE* rewritten = OpenFileToWrite(folder / "take.wav");
  ASSERT_NE(rewritten, nullptr);
  std::fclose(rewritten);
  EXPECT_EQ(std::filesystem::file_size(folder / "take.wav"), 0u);

  EXPECT_NE(PathText(folder).find("\xce\xa9 \xd0\x96"), std::string::npos)
      << "UTF-8 for the player";
}

// The roaming application data sits in the user's profile folder on every
// Windows since Vista (and in Wine).
TEST(WindowsFiles, TheUserDataFolderIsVelo7InTheRoamingApplicationData) {
  const wchar_t* profile = ::_wgetenv(L"USERPROFILE");
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(UserDataFolder().wstring(), std::wstring(profile) + L"\\AppData\\Roaming\\Velo 7");
}

TEST(WindowsFiles, SettingsStayInTheGameFolderWhenItCanBeWrittenElseGoToTheUsersOwn) {
  TempFolder game;
  EXPECT_EQ(ChooseSaveFolder(game.Path()), game.Path());
  const auto own = UserDataFolder();
  const bool ownWasThere = std::filesystem::exists(own);
  // A game folder that cannot be written (here, one that is not there).
  EXPECT_EQ(ChooseSaveFolder(game.Path() / "not-there"), own);
  EXPECT_TRUE(std::filesystem::is_directory(own));
  if (!ownWasThere) std::filesystem::remove(own);
}

TEST(WindowsClock, TheUsersShortDateHasTheYearLast) {
  const std::tm today = LocalTime(std::time(nullptr));
  const std::string date = TodayShortDateLocal();
  // Whatever the region settings say, the rule's shape: three numbers, the
  // year last (in two or four digits).
  const auto last = date.find_last_of("/-");
  ASSERT_NE(last, std::string::npos) << date;
  const int year = std::stoi(date.substr(last + 1));
  EXPECT_TRUE(year == today.tm_year + 1900 || year == (today.tm_year + 1900) % 100) << date;
}

// The test program copied into a folder whose name has blanks and letters
// outside the ANSI code page, started from there, tells by the report it
// writes that it ran with the arguments given.
TEST(WindowsProcess, AProgramIsStartedByItsFullPathWhateverTheFolderIsCalled) {
  TempFolder scratch;
  const auto folder = scratch.Path() / std::filesystem::path(u8"Velo 7 \u00e9t\u00e9 \u03a9");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  std::filesystem::copy_file(ExecutableFolder() / "desktop_services_test.exe",
                             folder / "copied_test.exe");
  const std::string report = "velo7-started-" + std::to_string(ProcessId()) + ".xml";
  const auto reportPath = std::filesystem::current_path() / report;
  std::filesystem::remove(reportPath);

  EXPECT_FALSE(SpawnProgram(folder, "no_such_program", ""));
  ASSERT_TRUE(SpawnProgram(folder, "copied_test", "--gtest_filter=NoSuchTest --gtest_output=xml:" + report));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!std::filesystem::exists(reportPath) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(std::filesystem::exists(reportPath)) << "the started program never wrote " << report;
  // Its end, before the folder goes.
  for (int tries = 0; tries < 200; ++tries) {
    std::error_code error;
    if (std::filesystem::remove(folder / "copied_test.exe", error)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::filesystem::remove(reportPath);
}

// How a program's C runtime splits its command line into arguments: blanks
// and tabs part them unless inside quotes; a quote opens or closes quoting;
// 2n backslashes before a quote are n backslashes and the quote still opens
// or closes, 2n+1 of them are n backslashes and a quote that is part of the
// argument; backslashes before anything else are themselves.
struct QuotingCase {
  std::wstring word;
  std::wstring written;
};

const QuotingCase kQuotingCases[] = {
    {L"zarin", L"zarin"},
    {L"", LR"("")"},
    {L"Velo 7", LR"("Velo 7")"},
    {L"tab\there", L"\"tab\there\""},
    {LR"(say "go")", LR"("say \"go\"")"},
    {LR"(a\"b)", LR"("a\\\"b")"},
    {LR"(x\\"y)", LR"("x\\\\\"y")"},
    {LR"(")", LR"("\"")"},
    {LR"(\\server\share)", LR"(\\server\share)"},
    {LR"(C:\Games\Velo 7\)", LR"("C:\Games\Velo 7\\")"},
    {LR"(\\server\my share\\)", LR"("\\server\my share\\\\")"},
    {L"\u00e9t\u00e9 \u03a9", L"\"\u00e9t\u00e9 \u03a9\""},
};

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                          nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                        bytes, nullptr, nullptr);
  return narrow;
}

TEST(WindowsProcess, ArgumentsAreQuotedForTheCRuntimesSplitting) {
  for (const auto& quoting : kQuotingCases) {
    EXPECT_EQ(Utf8(QuotedForCommandLine(quoting.word)), Utf8(quoting.written))
        << Utf8(quoting.word);
  }
}

// The arguments a program started with this command line tail was given, as
// its own C runtime split them.
std::vector<std::string> ArgumentsAsReceived(const std::wstring& tail) {
  TempFolder scratch;
  const auto program = ExecutableFolder() / "echo_arguments.exe";
  const auto received = scratch.Path() / "received";
  std::wstring commandLine = QuotedForCommandLine(program.wstring()) + L" " +
                             QuotedForCommandLine(received.wstring()) + L" " + tail;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started)) {
    ADD_FAILURE() << "cannot start " << PathText(program);
    return {};
  }
  ::WaitForSingleObject(started.hProcess, 60000);
  DWORD exitCode = 1;
  ::GetExitCodeProcess(started.hProcess, &exitCode);
  ::CloseHandle(started.hThread);
  ::CloseHandle(started.hProcess);
  EXPECT_EQ(exitCode, 0u);
  std::ifstream in(received, std::ios::binary);
  std::vector<std::string> arguments;
  for (std::string argument; std::getline(in, argument, '\0');) arguments.push_back(argument);
  return arguments;
}

TEST(WindowsProcess, AStartedProgramReceivesEachArgumentAsItWasGiven) {
  std::wstring tail;
  std::vector<std::string> given;
  for (const auto& quoting : kQuotingCases) {
    tail += QuotedForCommandLine(quoting.word) + L" ";
    given.push_back(Utf8(quoting.word));
  }
  EXPECT_EQ(ArgumentsAsReceived(tail), given);
}

}  // namespace
}  // namespace velo
