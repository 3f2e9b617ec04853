// From a key to the first output frame it changes, read off a recording of a
// real race in which the lane key C was pressed at known moments.
//
//   key_latency <game folder> <recording.wav> <presses> [speech rate]
//
// <presses> holds one line per key-down, "<before> <after>" in wall-clock
// seconds (press_keys.py); the key went down between the two. Beside the
// recording, <name>.blocks.txt tells for every block the device took its
// first frame, the program's audio clock and the wall clock then.
//
// C makes the next driving step say the lane, "sn0" to "sn10", at the speech
// rate. Each of those sounds is rendered alone by the mixer and looked for in
// the recording after the key; where the whole word fits, and fits well, is
// the frame it started at. The engine, the edge rumble and any other word
// said meanwhile are unrelated to it and leave the fit alone. Then, per key:
//   key to output: from the key-down to the moment the device took the block
//                  holding the word's first frame (what the sound server and
//                  the speakers add after that is not ours and not in it);
//   tick wait:     from the key-down to the moment the program's clock stood
//                  at the word's start frame, which is when the driving step
//                  that saw the key said it: the wait for the tick;
//   after tick:    the rest, from that driving step to the block taken.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "recording_timeline.h"
#include "sound/mixer.h"
#include "sound/wave_file.h"
#include "word_fit.h"

namespace {

using velo::Mixer;
using namespace velo::bench;

// The word must come within this long after the key: a tick and the output
// path after it, with room for a slow one.
constexpr double kSearchSeconds = 0.5;
// A key whose down moment is known less precisely than this is not timed.
constexpr double kWidestKeyWindow = 0.005;

// The sound alone as the game plays it: started at frame 0 at the speech
// rate, centred, full volume, mixed until its last frame.
WordReference Render(const std::filesystem::path& folder, const std::string& name, int rate) {
  // Nothing pulls but the loop below; the clock never runs ahead of the mix.
  Mixer mixer(folder, Mixer::Stopped());
  const velo::BufferId id = mixer.LoadWave(name + ".wav");
  if (mixer.SampleCount(id) <= 0) return MakeWordReference(name, {});
  const std::int64_t frames = mixer.SampleCount(id) * Mixer::kOutputRate / rate + 64;
  mixer.SetFrequency(id, rate);
  mixer.PlayOnce(id);
  std::vector<float> stereo(static_cast<std::size_t>(frames) * 2);
  for (std::int64_t at = 0; at < frames; at += 1024) {
    mixer.Mix(stereo.data() + at * 2, static_cast<int>(std::min<std::int64_t>(1024, frames - at)));
  }
  return MakeWordReference(name, std::move(stereo));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: key_latency <game folder> <recording.wav> <presses> [speech rate]\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const std::filesystem::path recording = argv[2];
  const int rate = argc > 4 ? std::stoi(argv[4]) : 11025;

  const auto wave = velo::LoadWaveFile(recording);
  const RecordingTimeline timeline(ReadBlockTimes(BlockTimesOf(recording)));
  const std::vector<KeyPress> presses = ReadKeyPresses(argv[3]);
  if (!wave || wave->channels != 2 || timeline.Empty() || presses.empty()) {
    std::fprintf(stderr, "key_latency: recording, block times or presses missing\n");
    return 1;
  }
  const std::vector<float>& x = wave->samples;
  const std::vector<float> xCoarse = Coarse(x);

  std::vector<WordReference> refs;
  for (int lane = 0; lane <= 10; ++lane)
    refs.push_back(Render(folder, "sn" + std::to_string(lane), rate));

  std::vector<double> total, tickWait, afterTick;
  int notFound = 0, untimed = 0;
  for (const KeyPress& press : presses) {
    if (press.after - press.before > kWidestKeyWindow) {
      ++untimed;
      std::fprintf(stderr, "# key at %.3f: its down moment is known only to %.1f ms\n", press.At(),
                   1000 * (press.after - press.before));
      continue;
    }
    // Nothing the key causes can be in a block the device took before it.
    const auto from = timeline.FirstFrameTakenFrom(press.At());
    WordFit best, second;
    if (from) {
      const std::uint64_t to = *from + static_cast<std::uint64_t>(kSearchSeconds * 44100);
      for (const WordReference& ref : refs) {
        const WordFit fit = BestPlace(x, xCoarse, *from, to, ref);
        if (fit.explained > best.explained) {
          second = best;
          best = fit;
        } else if (fit.explained > second.explained) {
          second = fit;
        }
      }
    }
    const auto spoken = best.ref ? timeline.ClockReached(best.frame) : std::optional<double>{};
    const auto taken = best.ref ? timeline.TakenAt(best.frame) : std::optional<double>{};
    if (best.explained < kGoodWordFit || !spoken || !taken) {
      ++notFound;
      std::fprintf(stderr, "# key at %.3f: no lane word after it (best %s, %.2f)\n", press.At(),
                   best.ref ? best.ref->name.c_str() : "-", best.explained);
      continue;
    }
    total.push_back(1000 * (*taken - press.At()));
    tickWait.push_back(1000 * (*spoken - press.At()));
    afterTick.push_back(1000 * (*taken - *spoken));
    std::fprintf(stderr,
                 "# key at %.3f: %s at frame %llu (fit %.2f, next %s %.2f): %.1f ms = tick wait "
                 "%.1f + %.1f\n",
                 press.At(), best.ref->name.c_str(), static_cast<unsigned long long>(best.frame),
                 best.explained, second.ref ? second.ref->name.c_str() : "-", second.explained,
                 total.back(), tickWait.back(), afterTick.back());
  }
  if (total.empty()) {
    std::fprintf(stderr, "key_latency: no lane word found after any key\n");
    return 1;
  }
  PrintKeyLatencies({"race_", total, "tick_wait", tickWait, "after_tick", afterTick, notFound,
                     untimed});
  return 0;
}
