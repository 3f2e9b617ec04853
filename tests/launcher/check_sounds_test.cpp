/*
 * Runs the sound file check on a scratch game folder, first with the pack as linked, then with one
 * sound replaced and another removed. Both tests judge it by its return value, 0 or 1, and by the
 * text it writes to the stream, without running the launcher itself.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "launcher/launcher.h"
#include "launcher/launcher_rig.h"

namespace velo {
namespace {

using testing::LauncherRig;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(CheckSounds, TheDeliveredPackMatchesInOneLine) {
  LauncherRig rig;
  std::ostringstream out;
  EXPECT_EQ(CheckSoundFiles(rig.folder.Path(), out), 0);
  EXPECT_EQ(out.str(), "all 97 sound files match\n");
}

TEST(CheckSounds, EachDifferingFigureIsReportedWithExpectedAndFound) {
  LauncherRig rig;
  rig.SpoilSound("eg");
  rig.RemoveSound("title2");
  std::ostringstream out;
  EXPECT_EQ(CheckSoundFiles(rig.folder.Path(), out), 1);

  const auto lines = Lines(out.str());
  int egLines = 0;
  int title2Lines = 0;
  // Searching backwards from position 0 matches only at the start of a line, so each hit adds 1 to
  // its file's count.
  for (const auto& line : lines) {
    egLines += line.rfind("eg.wav: ", 0) == 0;
    title2Lines += line.rfind("title2.wav: ", 0) == 0;
    EXPECT_NE(line.find(" expected "), std::string::npos) << line;
    EXPECT_NE(line.find(", found "), std::string::npos) << line;
  }
  // The spoiled file differs in its length, the missing one in all five.
  EXPECT_EQ(egLines, 3);
  EXPECT_EQ(title2Lines, 5);
  EXPECT_EQ(lines.size(), 8u) << out.str();
}

}  // namespace
}  // namespace velo
