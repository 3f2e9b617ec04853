// From a key to the first output frame it changes, on the output path alone:
// read off the recording key_click made while press_keys.py pressed keys.
//
//   click_latency <recording.wav> <presses>
//
// The recording is silent but for the clicks, each loud from its first
// frame, so a key's click is the first non-zero frame in the blocks the
// device took after the key and before the next one. Per key:
//   key to output: from the key-down to the moment the device took the block
//                  holding that frame (what the sound server and the
//                  speakers add after that is not ours and not in it);
//   key to start:  from the key-down to the moment the program's clock stood
//                  at that frame, which is when the program started the
//                  click: the X server, SDL and the main loop's wait;
//   start to output: the rest, the sound control and the device.
// A key whose click is not there is counted as not found, never left out; a
// key whose down moment is not known to a few milliseconds is counted apart.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "recording_timeline.h"
#include "sound/wave_file.h"

namespace {

using namespace velo::bench;

// The smallest step of a 16-bit recording: anything but digital silence.
constexpr float kAnySound = 0.5f / 32768.0f;
// A key whose down moment is known less precisely than this is not timed:
// press_keys.py was held up between its two readings.
constexpr double kWidestKeyWindow = 0.005;
// Frames of silence that part two clicks when they are counted.
constexpr std::uint64_t kGapFrames = 441;

// Clicks in the whole recording, matched to keys or not: a click no key
// explains would mean the figures are read off the wrong sounds.
int CountClicks(const std::vector<float>& samples) {
  int clicks = 0;
  std::uint64_t quiet = kGapFrames;
  for (std::size_t frame = 0; frame * 2 + 1 < samples.size(); ++frame) {
    const bool sounding =
        std::abs(samples[frame * 2]) >= kAnySound || std::abs(samples[frame * 2 + 1]) >= kAnySound;
    if (sounding && quiet >= kGapFrames) ++clicks;
    quiet = sounding ? 0 : quiet + 1;
  }
  return clicks;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: click_latency <recording.wav> <presses>\n");
    return 2;
  }
  const std::filesystem::path recording = argv[1];
  const auto wave = velo::LoadWaveFile(recording);
  const RecordingTimeline timeline(ReadBlockTimes(BlockTimesOf(recording)));
  const std::vector<KeyPress> presses = ReadKeyPresses(argv[2]);
  if (!wave || wave->channels != 2 || timeline.Empty() || presses.empty()) {
    std::fprintf(stderr, "click_latency: recording, block times or presses missing\n");
    return 1;
  }

  std::vector<double> total, toStart, startToOutput;
  int notFound = 0, untimed = 0;
  const auto frames = static_cast<std::uint64_t>(wave->frames);
  for (std::size_t i = 0; i < presses.size(); ++i) {
    const KeyPress& press = presses[i];
    const auto from = timeline.FirstFrameTakenFrom(press.At());
    // Up to the next key's first possible frame: a click after that could be
    // the next key's.
    std::uint64_t to = frames;
    if (i + 1 < presses.size()) {
      to = timeline.FirstFrameTakenFrom(presses[i + 1].At()).value_or(frames);
    }
    const auto onset = from ? FirstSoundingFrame(wave->samples, *from, to, kAnySound)
                            : std::optional<std::uint64_t>{};
    const auto taken = onset ? timeline.TakenAt(*onset) : std::optional<double>{};
    const auto started = onset ? timeline.ClockReached(*onset) : std::optional<double>{};
    if (!taken || !started) {
      ++notFound;
      std::fprintf(stderr, "# key at %.3f: no click after it\n", press.At());
      continue;
    }
    // Looked for all the same, so its click is not taken for the next key's.
    if (press.after - press.before > kWidestKeyWindow) {
      ++untimed;
      std::fprintf(stderr, "# key at %.3f: its down moment is known only to %.1f ms\n", press.At(),
                   1000 * (press.after - press.before));
      continue;
    }
    total.push_back(1000 * (*taken - press.At()));
    toStart.push_back(1000 * (*started - press.At()));
    startToOutput.push_back(1000 * (*taken - *started));
    std::fprintf(stderr, "# key at %.3f: click at frame %llu: %.1f ms = %.1f to start + %.1f\n",
                 press.At(), static_cast<unsigned long long>(*onset), total.back(), toStart.back(),
                 startToOutput.back());
  }
  std::fprintf(stderr,
               "# %d clicks in the recording, %zu keys pressed, %zu clicks found after them\n",
               CountClicks(wave->samples), presses.size(), total.size());
  if (total.empty()) {
    std::fprintf(stderr, "click_latency: no click found after any key\n");
    return 1;
  }
  PrintKeyLatencies({"", total, "key_to_start", toStart, "start_to_output", startToOutput,
                     notFound, untimed});
  return 0;
}
