// What the driving assists are worth to a player who races by ear: a driver
// who decides only from what it hears (the ear driver) races every track at
// level 3 over 3 laps, with the assists off and with each of them on, and
// the race time, the driving steps ended on an edge and the crashes are
// printed, one race a line as "track assists start seconds edge-ticks
// crashes", then as a Markdown table: per track and assists, the mean race
// time and the sums of edge steps and crashes over races started at twenty
// times of day (the timer seeds the race's chance: opponents differ).

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/settings.h"
#include "desktop/keys.h"
#include "desktop/launch_token.h"
#include "race/race_program.h"
#include "race/tracks/tracks.h"
#include "sim/ear_driver.h"
#include "sim/sim_sound.h"
#include "sim/sound_pack.h"

namespace {

constexpr int kLevel = 3;
constexpr int kLaps = 3;

struct Mode {
  const char* name;
  velo::AssistSettings assists;
};

// Races started at twenty times of day, from 8:00 every 37 minutes and a
// few seconds: the opponents' draws differ from race to race.
constexpr int kRaces = 20;
const std::vector<double> kStartTimes = [] {
  std::vector<double> times;
  for (int i = 0; i < kRaces; ++i) times.push_back(8 * 3600.0 + i * (37 * 60.0 + 7.3));
  return times;
}();

velo::EarDriverTally Race(const velo::TrackDefinition& track, const velo::AssistSettings& assists,
                          double startTime) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "velo7-assisted-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  const fs::path folder = pattern;
  velo::LinkSoundPack(folder);
  velo::EarDriverTally tally;
  if (!velo::WriteSettingFile(folder, velo::kSpeakerFile, 1)) {
    velo::SimDesktop desktop(folder, std::string(velo::kLaunchToken));
    desktop.SetStartTime(startTime);
    desktop.SetTimeLimit(3600.0);
    velo::SoundTrace trace;
    velo::ConnectTrace(trace, desktop);
    desktop.PressOnSound("edl", velo::KeyText(velo::vk::Digit(kLevel)));
    desktop.PressOnSound("ptnoltr", velo::KeyText(velo::vk::Digit(kLaps)));
    desktop.PressOnSound("plag", velo::KeyText(velo::vk::Letter('N')));
    velo::EarDriver driver(desktop, trace);
    driver.Attach();
    try {
      velo::RunRaceProgram(
          desktop, track, [&] { return velo::MakeSimSound(desktop, trace); }, assists);
    } catch (const velo::ProgramEnd&) {
    }
    tally = driver.Tally();
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return tally;
}

}  // namespace

int main() {
  const std::vector<Mode> modes = {
      {"off", {}},
      {"lanecue", {.laneCue = true}},
      {"turncalls", {.turnCalls = true}},
      {"edgewarn", {.edgeWarn = true}},
      {"all", {.laneCue = true, .turnCalls = true, .edgeWarn = true}},
  };
  struct Sum {
    double seconds = 0.0;
    int edgeTicks = 0;
    int crashes = 0;
  };
  struct Row {
    std::string track;
    std::vector<Sum> byMode;
  };
  std::vector<Row> rows;
  int failures = 0;
  for (const velo::TrackDefinition& track : velo::Tracks()) {
    Row row{std::string(track.programName), {}};
    for (const Mode& mode : modes) {
      Sum sum;
      for (const double start : kStartTimes) {
        const velo::EarDriverTally t = Race(track, mode.assists, start);
        failures += !t.finished;
        std::printf("%s %s %.0f %.1f %d %d%s\n", row.track.c_str(), mode.name, start, t.raceSeconds,
                    t.edgeTicks, t.crashes, t.finished ? "" : " unfinished");
        sum.seconds += t.raceSeconds / kStartTimes.size();
        sum.edgeTicks += t.edgeTicks;
        sum.crashes += t.crashes;
      }
      row.byMode.push_back(sum);
    }
    rows.push_back(row);
  }
  std::printf("\nmean race time, edge steps, crashes of %zu races each\n| track |",
              kStartTimes.size());
  for (const Mode& mode : modes) std::printf(" %s |", mode.name);
  std::printf("\n|---|");
  for (std::size_t i = 0; i < modes.size(); ++i) std::printf("---|");
  std::printf("\n");
  for (const Row& row : rows) {
    std::printf("| %s |", row.track.c_str());
    for (const auto& t : row.byMode) {
      std::printf(" %.1f s, %d, %d |", t.seconds, t.edgeTicks, t.crashes);
    }
    std::printf("\n");
  }
  return failures == 0 ? 0 : 1;
}
