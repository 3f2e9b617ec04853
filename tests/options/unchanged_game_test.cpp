// With no options file the player hears the game exactly as it was made:
// the sound calls of a simulated race, and of the launcher up to its menu's
// last track-and-settings item, are compared call for call with traces
// recorded from the game before the player's mix existed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio/settings.h"
#include "launcher/launcher_rig.h"
#include "race/tracks/tracks.h"
#include "race_rigs.h"
#include "sim/scripted_driver.h"
#include "support/key_texts.h"

namespace velo {
namespace {

std::string TraceText(const SoundTrace& trace) {
  std::ostringstream text;
  for (const SoundCall& call : trace.calls) {
    char at[32];
    std::snprintf(at, sizeof at, "%.4f", call.at);
    text << at << ' ' << call.op << ' ' << call.id << ' ' << call.sound << ' ' << call.value
         << '\n';
  }
  return text.str();
}

std::filesystem::path GoldenPath(const std::string& name) {
  const char* source = std::getenv("VELO7_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "tests" / "options" / "golden" /
         (name + ".trace");
}

// Compares with the recorded trace; VELO7_RECORD_GOLDEN=1 records it
// instead (done once, on the code from before the options existed).
void ExpectSameAsRecorded(const std::string& name, const std::string& trace) {
  const auto path = GoldenPath(name);
  if (std::getenv("VELO7_RECORD_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << trace;
    GTEST_SKIP() << "recorded " << path;
  }
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file) << "no recorded trace at " << path;
  std::stringstream recorded;
  recorded << file.rdbuf();
  const std::string expected = recorded.str();
  ASSERT_FALSE(expected.empty());
  if (trace == expected) return;
  // The first line that differs says more than two long texts.
  std::istringstream a(expected), b(trace);
  std::string lineA, lineB;
  int line = 1;
  while (std::getline(a, lineA) && std::getline(b, lineB) && lineA == lineB) ++line;
  ADD_FAILURE() << name << " differs from the recorded trace at line " << line << ":\n  was  "
                << lineA << "\n  now  " << lineB;
}

TEST(UnchangedGame, ARaceWithOpponentsMakesTheSameSoundCalls) {
  testing::ProgramRig rig;
  ScriptedDriver driver(rig.desktop, rig.trace);
  driver.Attach();
  rig.desktop.PressOnSound("edl", DigitKey(3));
  rig.desktop.PressOnSound("ptnoltr", DigitKey(1));
  rig.desktop.PressOnSound("plag", kKeyN);
  ASSERT_EQ(rig.Run(TrackOf("varnel")), 0);
  ASSERT_EQ(driver.RacesStarted(), 1);
  ExpectSameAsRecorded("race_varnel_level3", TraceText(rig.trace));
}

TEST(UnchangedGame, TheLauncherMakesTheSameSoundCallsUpToItsEighthItem) {
  // The player listens to the whole start-up and the menu's first seven
  // items and chooses the first track as the seventh item's word begins.
  testing::LauncherRig rig;
  ASSERT_EQ(WriteSettingFile(rig.folder.Path(), kSpeakerFile, 1), std::nullopt);
  rig.desktop.PressOnSound("eg", DigitKey(1));
  ASSERT_EQ(rig.Run(), 0);
  ASSERT_EQ(rig.desktop.Started().size(), 1u);
  ExpectSameAsRecorded("launcher_to_track", TraceText(rig.trace));
}

}  // namespace
}  // namespace velo
