// The driving assists are a layer over the game: off, they are not heard
// at all; on, they add their cues and change nothing else.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "sim/soak.h"
#include "sim/sound_pack.h"
#include "support/temp_folder.h"

namespace velo::sim {
namespace {

// Every track, every level, a crash, a spin-out and Escape.
std::vector<PlannedRace> Plan() {
  return {PlanRace("varnel", 3, 2, Stunt::kNone, 0, true),
          PlanRace("varnel", 1, 1, Stunt::kCrash, 40, false),
          PlanRace("zarin", 2, 1, Stunt::kSpinOut, 5, false),
          PlanRace("korvo", 3, 2, Stunt::kNone, 0, false),
          PlanRace("borel", 1, 1, Stunt::kNone, 0, false),
          PlanRace("wexa", 2, 1, Stunt::kEscape, 300, false)};
}

std::vector<SoundCall> WholeGame(const AssistSettings& assists) {
  testing::TempFolder folder;
  EXPECT_GT(LinkSoundPack(folder.Path()), 0);
  SoakOptions options;
  options.folder = folder.Path();
  options.assists = assists;
  std::vector<SoundCall> calls;
  options.onCalls = [&calls](const std::vector<SoundCall>& more) {
    calls.insert(calls.end(), more.begin(), more.end());
  };
  const SoakReport report = RunSoak(Plan(), options);
  for (const auto& fault : report.faults) ADD_FAILURE() << fault;
  return calls;
}

const std::set<std::string> kCueSounds = {"tcleft", "tcright", "tcgentle", "tcturn",  "tcsharp",
                                          "tclong", "tcthenl", "tcthenr",  "edgetick"};

bool IsCue(const SoundCall& call) {
  return kCueSounds.count(call.sound) > 0 || (call.op == "SetPan" && call.sound == "careng");
}

// A call as the player hears it; buffer numbers shift with every extra load.
auto Heard(const SoundCall& call) {
  return std::tie(call.op, call.sound, call.value, call.at);
}

TEST(AssistsOff, AWholeGameHearsNothingOfThemAndTheSameGameBeneathThemWhenOn) {
  const std::vector<SoundCall> off = WholeGame({});
  const std::vector<SoundCall> on =
      WholeGame({.laneCue = true, .turnCalls = true, .edgeWarn = true});
  ASSERT_GT(off.size(), 10000u);

  int cuesOff = 0;
  for (const SoundCall& call : off) cuesOff += IsCue(call);
  EXPECT_EQ(cuesOff, 0);

  std::set<std::string> cuesOn;
  std::vector<SoundCall> beneath;
  for (const SoundCall& call : on) {
    if (IsCue(call)) {
      cuesOn.insert(call.sound);
    } else {
      beneath.push_back(call);
    }
  }
  // The cues were heard, and taking them away leaves the game as it was.
  EXPECT_TRUE(cuesOn.count("careng") && cuesOn.count("edgetick") && cuesOn.count("tcright"));
  ASSERT_EQ(beneath.size(), off.size());
  for (std::size_t i = 0; i < off.size(); ++i) {
    ASSERT_EQ(Heard(beneath[i]), Heard(off[i]))
        << "call " << i << ": " << off[i].op << " " << off[i].sound << " at " << off[i].at;
  }
}

}  // namespace
}  // namespace velo::sim
