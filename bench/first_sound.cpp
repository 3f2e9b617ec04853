// From a program's start to its first sound, read off recordings of the
// program started again and again.
//
//   first_sound <name> <start moments> <recording.wav>...
//
// <start moments> holds one line per run, the wall clock (seconds since
// 1970) just before the program was executed; the recordings are those runs'
// first sound controls, in the same order. Per run: from the start to the
// moment the device took the block holding the first audible frame (what the
// sound server and the speakers add after that is not ours and not in it),
// and apart from it, from the start to the device's first block at all (the
// opening of the device and of the stream). Printed as
// <name>_start_to_first_sound_median/_max, <name>_start_to_first_block_median
// and <name>_first_sound_runs (the runs where a sound was found).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "recording_timeline.h"
#include "sound/wave_file.h"

namespace {

using namespace velo::bench;

// Anything louder than the dither a 16-bit recording can hold.
constexpr float kAudible = 4.0f / 32768.0f;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: first_sound <name> <start moments> <recording.wav>...\n");
    return 2;
  }
  const std::string name = argv[1];
  std::vector<double> starts;
  {
    std::ifstream in(argv[2]);
    double at = 0;
    while (in >> at) starts.push_back(at);
  }
  std::vector<double> toSound, toBlock;
  for (int i = 3; i < argc; ++i) {
    const std::size_t run = static_cast<std::size_t>(i - 3);
    if (run >= starts.size()) break;
    const std::filesystem::path recording = argv[i];
    const auto wave = velo::LoadWaveFile(recording);
    const std::vector<BlockTime> blocks = ReadBlockTimes(BlockTimesOf(recording));
    if (!wave || wave->channels != 2 || blocks.empty()) {
      std::fprintf(stderr, "# %s: no recording or block times\n", recording.c_str());
      continue;
    }
    toBlock.push_back(blocks.front().wall - starts[run]);
    const RecordingTimeline timeline(blocks);
    const auto frame = FirstSoundingFrame(wave->samples, 0, wave->frames, kAudible);
    const auto taken = frame ? timeline.TakenAt(*frame) : std::nullopt;
    if (!taken) {
      std::fprintf(stderr, "# %s: no sound taken by the device\n", recording.c_str());
      continue;
    }
    std::fprintf(stderr, "# %s run %zu: first block %.1f ms, first sound (frame %llu) %.1f ms\n",
                 name.c_str(), run + 1, 1000 * toBlock.back(),
                 static_cast<unsigned long long>(*frame), 1000 * (*taken - starts[run]));
    toSound.push_back(*taken - starts[run]);
  }
  if (toSound.empty()) return 1;
  const Spread sound = SpreadOf(toSound);
  PrintFigure(name + "_start_to_first_sound_median", 1000 * sound.median, "ms");
  PrintFigure(name + "_start_to_first_sound_max", 1000 * sound.max, "ms");
  PrintFigure(name + "_start_to_first_block_median", 1000 * SpreadOf(toBlock).median, "ms");
  PrintFigure(name + "_first_sound_runs", static_cast<double>(toSound.size()), "runs");
  return 0;
}
