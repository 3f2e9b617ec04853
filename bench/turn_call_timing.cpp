// Whether a turn call is over before its turn begins. Every track is driven
// at a steady speed (100, 150 and 200) down the middle of the road with the
// turn calls on, and for every warning this prints, as "track segment speed
// lead call fits": the time from the warning to the first tick of its turn,
// the time from the warning to the end of the call's last word, and whether
// the call ended first. The words are the files in the folder given as the
// argument (stand-ins or the delivered ones), copied over the sound pack.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "desktop/launch_token.h"
#include "race/course.h"
#include "race/race_start.h"
#include "race/tracks/tracks.h"
#include "sim/sim_sound.h"
#include "sim/sound_pack.h"

namespace {

namespace fs = std::filesystem;

struct Heard {
  std::string sound;
  double at = 0.0;
  double seconds = 0.0;  // how long it plays
};

int Measure(const velo::TrackDefinition& track, double speed, const fs::path& words) {
  std::string pattern = (fs::temp_directory_path() / "velo7-call-timing-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path folder = pattern;
  velo::LinkSoundPack(folder);
  for (const auto& entry : fs::directory_iterator(words)) {
    fs::copy_file(entry.path(), folder / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
  }
  int late = 0;
  {
    velo::SimDesktop desktop(folder, std::string(velo::kLaunchToken));
    desktop.SetTimeLimit(3600.0);
    velo::SoundTrace trace;
    velo::ConnectTrace(trace, desktop);
    auto sound = velo::MakeSimSound(desktop, trace);
    velo::RaceKeys keys;
    velo::RaceForm form(desktop, *sound, track, keys);
    form.assists.turnCalls = true;
    velo::LoadKeptSounds(form);
    velo::StartEngine(form);
    velo::PlaceCarAtStart(form.state);
    form.state.difficulty = 1;
    form.state.lapsToRace = 1;
    form.state.gear = velo::Gear::kHigh;
    form.state.speedCalled.fill(true);
    // Down the middle at a steady speed: no gain, no drift left over.
    desktop.OnYield([&form, speed] {
      form.state.speed = speed;
      form.state.highGearAcceleration = 0.0;
      form.state.lanePosition = 30.0;
    });
    // The segment each tick runs, from its pause unit's start.
    std::vector<std::pair<double, int>> ticks;
    const auto forward = trace.onStarted;
    trace.onStarted = [&](const std::string& name) {
      if (name == "spacer") ticks.emplace_back(desktop.Elapsed(), form.state.currentSegment);
      if (forward) forward(name);
    };
    velo::RaceLoop(form);

    std::map<velo::BufferId, double> lengths;
    std::vector<Heard> heard;
    for (const auto& call : trace.calls) {
      if (call.op != "PlayOnce") continue;
      if (call.sound.rfind("warn", 0) != 0 && call.sound.rfind("tc", 0) != 0) continue;
      heard.push_back({call.sound, call.at, sound->DurationMs(call.id) / 1000.0});
    }
    int warning = 0;
    for (std::size_t s = 0; s < track.course.size(); ++s) {
      if (!track.course[s].warning) continue;
      const int turn = static_cast<int>(s) + 2;  // the next segment, from 1
      double turnStart = -1.0;
      for (const auto& [at, segment] : ticks) {
        if (segment == turn) {
          turnStart = at;
          break;
        }
      }
      // The warning's own start, then the words until the next warning.
      std::size_t i = 0;
      for (int seen = -1; i < heard.size(); ++i) {
        if (heard[i].sound.rfind("warn", 0) == 0 && ++seen == warning) break;
      }
      ++warning;
      if (i == heard.size() || turnStart < 0.0) continue;
      const double warnedAt = heard[i].at;
      double callEnd = warnedAt;
      for (std::size_t j = i + 1; j < heard.size() && heard[j].sound.rfind("warn", 0) != 0; ++j) {
        callEnd = std::max(callEnd, heard[j].at + heard[j].seconds);
      }
      const bool fits = callEnd <= turnStart + 1e-9;
      late += !fits;
      std::printf("%s %zu %.0f %.2f %.2f %s\n", std::string(track.programName).c_str(), s + 1,
                  speed, turnStart - warnedAt, callEnd - warnedAt, fits ? "yes" : "no");
    }
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return late;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: turn_call_timing FOLDER-OF-CALL-WORDS\n");
    return 2;
  }
  int late = 0;
  for (const velo::TrackDefinition& track : velo::Tracks()) {
    for (const double speed : {100.0, 150.0, 200.0}) late += Measure(track, speed, argv[1]);
  }
  std::printf("calls_ending_after_their_turn_began %d\n", late);
  return 0;
}
