/*
 * Judges what a killed writer left on disk and gathers the verdicts in one KilledWrites. TallyKill
 * adds to it after each kill, FinishKills closes the run with a last write, and
 * ExpectAWholeFileAfterEveryKill then asserts on the totals.
 */
#include "support/killed_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace velo::testing {
namespace {

// The file as it is, or a note that it is not there at all.
std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file gets its own text, so a failure message can tell it from an empty one.
  if (!in) return "<no file>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int TemporariesOf(const std::filesystem::path& folder, const std::string& prefix) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    count += entry.path().filename().string().rfind(prefix, 0) == 0;
  }
  return count;
}

std::string TemporaryPrefix(const std::string& name) {
  return "." + name + ".tmp-";
}

}  // namespace

void TallyKill(KilledWrites& result, const std::filesystem::path& folder, const std::string& name,
               int writer, const FileVersion& first, const FileVersion& second) {
  ++result.kills;
  // The dash after the id keeps writer 12 from being credited with a file of writer 123.
  result.midWrite +=
      TemporariesOf(folder, TemporaryPrefix(name) + std::to_string(writer) + "-") > 0;
  const std::string text = Contents(folder / name);
  if (text == first.text) {
    ++result.first;
  } else if (text == second.text) {
    ++result.second;
  } else {
    result.broken.push_back(text);
  }
}

void FinishKills(KilledWrites& result, const std::filesystem::path& folder, const std::string& name,
                 const FileVersion& first) {
  // The write comes before the count, so temporaries it clears away are not counted as left.
  first.write();
  result.temporariesLeft = TemporariesOf(folder, TemporaryPrefix(name));
}

void ExpectAWholeFileAfterEveryKill(const KilledWrites& killed, const std::string& what) {
  // The message is built only when the check fails, so front() is not reached on an empty list.
  EXPECT_TRUE(killed.broken.empty())
      << killed.broken.size() << " broken, the first: \"" << killed.broken.front() << "\"";
  // A zero here would mean the kills missed a part of the cycle, and whole files would then prove
  // little.
  EXPECT_GT(killed.first, 0);
  EXPECT_GT(killed.second, 0);
  EXPECT_GT(killed.midWrite, 0);
  EXPECT_EQ(killed.temporariesLeft, 0);
  ::testing::Test::RecordProperty("kills", killed.kills);
  ::testing::Test::RecordProperty("killedMidWrite", killed.midWrite);
  std::printf("%s killed %d times: %d old, %d new, %d mid-write\n", what.c_str(), killed.kills,
              killed.first, killed.second, killed.midWrite);
}

}  // namespace velo::testing
