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
// the recording after the key (it stands over the engine and everything
// else, uncorrelated with them); where it fits best, and fits well, is the
// frame the sound started at. Then, per key:
//   key to output: from the key-down to the moment the device took the block
//                  holding the sound's first audible frame (what the sound
//                  server and the speakers add after that is not ours and
//                  not in it);
//   tick wait:     from the key-down to the moment the program's clock stood
//                  at the sound's start frame, which is when the driving step
//                  that saw the key said it: the wait for the tick;
//   after tick:    the rest, from that driving step to the block taken.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "audio/wave_file.h"
#include "bench_support.h"

namespace {

using velo::Mixer;

struct Block {
  std::uint64_t firstFrame;
  std::uint64_t clockFrame;
  double wall;  // seconds since 1970
};

struct Reference {
  std::string name;
  std::vector<float> stereo;
  std::size_t lead = 0;  // frames before the first one a 16-bit file shows
};

// The sound alone as the game plays it: started at frame 0 at the speech
// rate, centred, full volume, mixed until its last frame.
Reference Render(const std::filesystem::path& folder, const std::string& name, int rate) {
  Mixer mixer(folder);
  mixer.SetClock([] { return std::uint64_t{0}; }, false);
  const velo::BufferId id = mixer.LoadWave(name + ".wav");
  Reference ref{name, {}, 0};
  const std::int64_t frames = mixer.SampleCount(id) * Mixer::kOutputRate / rate + 64;
  if (mixer.SampleCount(id) <= 0) return ref;
  mixer.SetFrequency(id, rate);
  mixer.PlayOnce(id);
  ref.stereo.resize(static_cast<std::size_t>(frames) * 2);
  for (std::int64_t at = 0; at < frames; at += 1024) {
    mixer.Mix(ref.stereo.data() + at * 2,
              static_cast<int>(std::min<std::int64_t>(1024, frames - at)));
  }
  constexpr float kLsb = 1.0f / 32767.0f;
  while (ref.lead * 2 < ref.stereo.size() && std::abs(ref.stereo[ref.lead * 2]) < kLsb &&
         std::abs(ref.stereo[ref.lead * 2 + 1]) < kLsb) {
    ++ref.lead;
  }
  return ref;
}

struct Fit {
  std::uint64_t frame = 0;
  double explained = -1.0;  // share of the sound's energy the fit accounts for
  const Reference* ref = nullptr;
};

// How well `ref` started at `frame` accounts for the recording: 1 when the
// recording is the sound plus something unrelated to it.
double Explained(const std::vector<float>& x, std::uint64_t frame, const Reference& ref) {
  double cross = 0.0, energy = 0.0;
  const std::size_t n =
      std::min(ref.stereo.size(), x.size() - std::min<std::size_t>(x.size(), frame * 2));
  for (std::size_t i = 0; i < n; ++i) {
    cross += static_cast<double>(x[frame * 2 + i]) * ref.stereo[i];
    energy += static_cast<double>(ref.stereo[i]) * ref.stereo[i];
  }
  return energy > 0.0 ? (2.0 * cross - energy) / energy : -1.0;
}

// Correlation over the sound's first stretch, coarse then fine: speech
// played from 11025 Hz has nothing above 5.5 kHz, so the peak is a few
// frames wide at 44100.
Fit BestFit(const std::vector<float>& x, std::uint64_t from, std::uint64_t to,
            const std::vector<Reference>& refs) {
  Fit best;
  for (const Reference& ref : refs) {
    const std::size_t span = std::min<std::size_t>(ref.stereo.size(), 2 * 4096);
    auto correlation = [&](std::uint64_t frame) {
      double sum = 0.0;
      if (frame * 2 + span > x.size()) return -1e300;
      for (std::size_t i = 0; i < span; ++i)
        sum += static_cast<double>(x[frame * 2 + i]) * ref.stereo[i];
      return sum;
    };
    std::uint64_t peak = from;
    double peakValue = -1e300;
    for (std::uint64_t f = from; f < to; f += 3) {
      if (const double c = correlation(f); c > peakValue) peakValue = c, peak = f;
    }
    for (std::uint64_t f = peak > from + 3 ? peak - 3 : from; f <= peak + 3; ++f) {
      if (const double c = correlation(f); c > peakValue) peakValue = c, peak = f;
    }
    if (const double e = Explained(x, peak, ref); e > best.explained) best = {peak, e, &ref};
  }
  return best;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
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
  auto blocksPath = recording;
  blocksPath.replace_extension(".blocks.txt");
  std::vector<Block> blocks;
  {
    std::ifstream in(blocksPath);
    Block b{};
    long long ns = 0;
    while (in >> b.firstFrame >> b.clockFrame >> ns) {
      b.wall = static_cast<double>(ns) * 1e-9;
      blocks.push_back(b);
    }
  }
  std::vector<std::pair<double, double>> presses;
  {
    std::ifstream in(argv[3]);
    for (double before = 0, after = 0; in >> before >> after;) presses.emplace_back(before, after);
  }
  if (!wave || wave->channels != 2 || blocks.size() < 2 || presses.empty()) {
    std::fprintf(stderr, "key_latency: recording, block times or presses missing\n");
    return 1;
  }

  std::vector<Reference> refs;
  for (int lane = 0; lane <= 10; ++lane)
    refs.push_back(Render(folder, "sn" + std::to_string(lane), rate));

  // The block holding a frame, and when the program's clock stood at a
  // frame: it runs freely between requests at its own pace (0.995 of the
  // nominal rate) and may be moved on at a request.
  auto blockOf = [&](std::uint64_t frame) {
    auto it = std::upper_bound(blocks.begin(), blocks.end(), frame,
                               [](std::uint64_t f, const Block& b) { return f < b.firstFrame; });
    return it == blocks.begin() ? blocks.begin() : it - 1;
  };
  auto clockTime = [&](std::uint64_t frame) {
    auto it = std::upper_bound(blocks.begin(), blocks.end(), frame,
                               [](std::uint64_t f, const Block& b) { return f < b.clockFrame; });
    if (it == blocks.begin()) return it->wall;
    const Block& b = *(it - 1);
    const double free =
        b.wall + static_cast<double>(frame - b.clockFrame) / (Mixer::kOutputRate * 0.995);
    return it == blocks.end() ? free : std::min(free, it->wall);
  };

  std::vector<double> total, tickWait, afterTick;
  int unmatched = 0;
  for (const auto& [before, after] : presses) {
    const double key = 0.5 * (before + after);
    // Nothing the key causes can be in a block the device took before it.
    auto first = std::lower_bound(blocks.begin(), blocks.end(), key,
                                  [](const Block& b, double t) { return b.wall < t; });
    if (first == blocks.end()) {
      ++unmatched;
      continue;
    }
    const std::uint64_t from = first->firstFrame;
    const Fit fit = BestFit(wave->samples, from, from + Mixer::kOutputRate / 2, refs);
    if (fit.explained < 0.8) {
      ++unmatched;
      std::fprintf(stderr, "# key at %.3f: no lane word found after it (best %s, %.2f)\n", key,
                   fit.ref ? fit.ref->name.c_str() : "-", fit.explained);
      continue;
    }
    const double spoken = clockTime(fit.frame);
    const double taken = blockOf(fit.frame + fit.ref->lead)->wall;
    total.push_back(1000 * (taken - key));
    tickWait.push_back(1000 * (spoken - key));
    afterTick.push_back(1000 * (taken - spoken));
    std::fprintf(stderr, "# key: %s at frame %llu (fit %.2f): %.1f ms = tick wait %.1f + %.1f\n",
                 fit.ref->name.c_str(), static_cast<unsigned long long>(fit.frame), fit.explained,
                 total.back(), tickWait.back(), afterTick.back());
  }
  if (total.empty()) {
    std::fprintf(stderr, "key_latency: no key could be found in the recording\n");
    return 1;
  }
  velo::bench::PrintFigure("key_to_output_median", Median(total), "ms");
  velo::bench::PrintFigure("key_to_output_max", *std::max_element(total.begin(), total.end()),
                           "ms");
  velo::bench::PrintFigure("tick_wait_median", Median(tickWait), "ms");
  velo::bench::PrintFigure("after_tick_median", Median(afterTick), "ms");
  velo::bench::PrintFigure("after_tick_max", *std::max_element(afterTick.begin(), afterTick.end()),
                           "ms");
  velo::bench::PrintFigure("keys_measured", static_cast<double>(total.size()), "keys");
  velo::bench::PrintFigure("keys_not_found", unmatched, "keys");
  return 0;
}
