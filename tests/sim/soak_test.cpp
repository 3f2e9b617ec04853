#include "sim/soak.h"

#include <gtest/gtest.h>

#include <cmath>

#include "desktop/clock.h"
#include "desktop/launch_token.h"
#include "sim/sound_pack.h"
#include "support/temp_folder.h"

namespace velo::sim {
namespace {

using testing::TempFolder;

// Every track once from the launcher, the top row and the keypad, each
// way of leaving a race, a crash and a spin-out, racing again and going
// back; the speech rate changed on the way and set back.
std::vector<PlannedRace> ShortPlan() {
  std::vector<PlannedRace> plan = {
      PlanRace("zarin", 1, 1, Stunt::kCrash, 30, true),  PlanRace("zarin", 1, 1, Stunt::kSpinOut, 5, false),
      PlanRace("korvo", 2, 1, Stunt::kEscape, 50, true), PlanRace("korvo", 3, 2, Stunt::kNone, 0, false),
      PlanRace("varnel", 1, 1, Stunt::kNone, 0, false),  PlanRace("wexa", 1, 1, Stunt::kEscape, 20, false),
      PlanRace("borel", 2, 1, Stunt::kNone, 0, false),
  };
  plan[2].keypad = plan[4].keypad = plan[6].keypad = true;
  plan[2].afterWholeMenu = plan[5].afterWholeMenu = true;
  plan[2].speechRateSteps = 2;
  plan[6].speechRateSteps = -2;
  return plan;
}

std::string Faults(const SoakReport& report) {
  std::string all;
  for (const auto& fault : report.faults) all += fault + "\n";
  return all;
}

TEST(Soak, AShortSessionRunsEveryProgramInTurnAndEveryRaceAsPlanned) {
  TempFolder folder;
  ASSERT_GT(LinkSoundPack(folder.Path()), 0);
  SoakOptions options;
  options.folder = folder.Path();
  // Two minutes to midnight: the session's clock runs on past it.
  options.startTime = kSecondsPerDay - 120.0;
  std::vector<int> racesEnded;
  options.onRaceEnd = [&racesEnded](int race) { racesEnded.push_back(race); };

  const SoakReport report = RunSoak(ShortPlan(), options);
  EXPECT_TRUE(report.faults.empty()) << Faults(report);

  const std::string token(kLaunchToken);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"velo7", ""},    {"zarin", token},  {"velo7", token}, {"korvo", token},
      {"velo7", token}, {"varnel", token}, {"velo7", token}, {"wexa", token},
      {"velo7", token}, {"borel", token},  {"velo7", token}};
  ASSERT_EQ(report.runs.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(report.runs[i].programName, expected[i].first) << i;
    EXPECT_EQ(report.runs[i].commandLine, expected[i].second) << i;
    if (i == 0) continue;
    // Each program's clock goes on where the one before it stopped.
    const ProgramRun& before = report.runs[i - 1];
    EXPECT_NEAR(report.runs[i].startTime,
                std::fmod(before.startTime + before.elapsed, kSecondsPerDay), 1e-6)
        << i;
  }
  EXPECT_LT(report.runs.back().startTime, options.startTime);  // past midnight
  EXPECT_TRUE(report.runs.back().started.empty());             // goodbye

  EXPECT_EQ(report.heard.started, 7);
  EXPECT_EQ(report.heard.finished, 5);
  EXPECT_EQ(report.heard.abandoned, 2);
  EXPECT_GE(report.heard.crashes, 1);
  EXPECT_EQ(report.heard.spinOuts, 1);
  EXPECT_EQ(racesEnded, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

// The soak must see a program that does not hand over as it should: a
// sound spoilt behind the launcher's back ends the race program after its
// start-up, without the launcher.
TEST(Soak, ARaceProgramThatEndsWithoutHandingBackIsAFault) {
  TempFolder folder;
  ASSERT_GT(LinkSoundPack(folder.Path()), 0);
  SoakOptions options;
  options.folder = folder.Path();
  int programs = 0;
  options.onProgramStart = [&] {
    if (++programs != 2) return;
    std::filesystem::remove(folder.Path() / "explode.wav");
    std::filesystem::copy_file(DeliveredSoundsFolder() / "crash.wav",
                               folder.Path() / "explode.wav");
  };

  const SoakReport report = RunSoak({PlanRace("varnel", 1, 1, Stunt::kNone, 0, false)}, options);
  ASSERT_EQ(report.runs.size(), 2u);
  EXPECT_EQ(report.runs[1].exitCode, kExitSoundFilesChanged);
  const std::string faults = Faults(report);
  EXPECT_NE(faults.find("exit code " + std::to_string(kExitSoundFilesChanged)), std::string::npos)
      << faults;
  EXPECT_NE(faults.find("did not hand back to the launcher"), std::string::npos) << faults;
  EXPECT_NE(faults.find("did not end at the launcher's goodbye"), std::string::npos) << faults;
}

}  // namespace
}  // namespace velo::sim
