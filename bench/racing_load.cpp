// The racing mix on the real output path while busy processes load the
// cores, as other programs a player runs may: the engine loop at a changing
// pitch, two opponents' loops coming and going on their sides, a spoken
// prompt every second and a half, all paced by the pause-unit tick as a race
// is. Prints the late blocks (block_watch.h says when a block is late), the
// longest audio callback, and the tick under that load.
//
//   racing_load_bench [--seconds S] [--busy N]   60 s and 2 processes unless told
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "audio/playback.h"
#include "bench_desktop.h"
#include "bench_support.h"
#include "block_watch.h"
#include "sound/device_sound.h"
#include "sound/mixer.h"

namespace {

constexpr double kPeriod = 1024.0 / velo::Mixer::kOutputRate;

// How the threads of this process are scheduled (the audio device's among
// them), so a result can be told from the priorities it ran at.
void NoteThreads() {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    std::ifstream stat(task.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the name in parentheses: state is field 3, nice 19,
    // policy 41.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::vector<std::string> fields;
    std::string field;
    for (char c : line.substr(close + 2)) {
      if (c == ' ') {
        fields.push_back(field);
        field.clear();
      } else {
        field += c;
      }
    }
    fields.push_back(field);
    if (fields.size() < 39) continue;
    std::fprintf(stderr, "# thread %s: nice %s, policy %s\n", name.c_str(), fields[16].c_str(),
                 fields[38].c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velo;
  const double seconds = bench::FlagNumber(argc, argv, "--seconds", 60.0);
  const int busy = std::max(0, static_cast<int>(bench::FlagNumber(argc, argv, "--busy", 2)));
  bench::BenchFolder folder;
  bench::BenchDesktop desktop(folder.Path());
  bench::BlockWatch watch;
  auto sound = OpenDeviceSound(folder.Path(), "velo7bench", [&desktop, &watch] {
    watch.Asked();
    desktop.Wake();
  });
  watch.WatchMixes(*sound);
  const char* driver = SDL_GetCurrentAudioDriver();
  std::fprintf(stderr, "# racing mix through: %s\n", driver ? driver : "the silent output");
  Playback p{desktop, *sound};
  p.spacer = sound->LoadWave("spacer.wav");

  const BufferId engine = sound->LoadWave("engine.wav");
  const BufferId opponents[2] = {sound->LoadWave("engine.wav"), sound->LoadWave("engine.wav")};
  sound->PlayLooping(engine);
  for (const BufferId car : opponents) {
    sound->SetVolume(car, -9999);
    sound->PlayLooping(car);
  }
  Pause(p, 10);  // the device runs at its own pace by now

  bench::BusyLoad load(busy);
  std::fprintf(stderr, "# %d busy processes at nice 0\n", load.Running());
  NoteThreads();
  watch.Begin();
  std::vector<double> ticks;
  double last = bench::WallSeconds();
  const double end = last + seconds;
  for (int tick = 0; bench::WallSeconds() < end; ++tick) {
    const double t = 0.1 * tick;
    sound->SetFrequency(engine, static_cast<std::int32_t>(19000 + 11000 * std::sin(0.4 * t)));
    for (int c = 0; c < 2; ++c) {
      // Each opponent closes in and falls back over about 20 s, on its side.
      const double near = 0.5 + 0.5 * std::sin(0.3 * t + 2.0 * c);
      sound->SetVolume(opponents[c], static_cast<std::int32_t>(-4000 * (1.0 - near)));
      sound->SetPan(opponents[c], c == 0 ? -3000 : 3000);
      sound->SetFrequency(opponents[c], static_cast<std::int32_t>(15000 + 8000 * near));
    }
    if (tick % 15 == 0) Say(p, "prompt");
    Pause(p, 1);
    const double now = bench::WallSeconds();
    ticks.push_back((now - last) * 1000);
    last = now;
  }
  const bench::BlockFigures figures = bench::JudgeBlocks(watch.Blocks(), kPeriod);
  const bench::Spread spread = bench::SpreadOf(ticks);
  const auto off = std::count_if(ticks.begin(), ticks.end(),
                                 [](double tick) { return std::abs(tick - 100.0) > 2.0; });
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    if (std::abs(ticks[i] - 100.0) > 2.0)
      std::fprintf(stderr, "# tick %zu: %.1f ms\n", i, ticks[i]);
  }
  std::fprintf(stderr, "# %d blocks watched, longest gap between requests %.1f ms\n",
               figures.blocks, figures.longestGapMs);
  bench::PrintFigure("race_load_late_blocks", figures.late, "blocks");
  bench::PrintFigure("race_load_longest_callback", figures.longestCallbackMs, "ms");
  bench::PrintFigure("race_load_tick_median", spread.median, "ms");
  bench::PrintFigure("race_load_tick_p99", spread.p99, "ms");
  bench::PrintFigure("race_load_tick_max", spread.max, "ms");
  bench::PrintFigure("race_load_ticks_off_by_over_2ms", static_cast<double>(off), "ticks");
  return 0;
}
