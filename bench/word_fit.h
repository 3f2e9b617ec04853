#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velo::bench {

// Finds where a known sound (a spoken word as the mixer renders it) starts in
// a recording that also holds other sounds: the engine, the edge rumble,
// other words. The whole word is matched, not its start: a word's first
// tenth of a second is quiet, and matched alone it fits louder sounds
// nearby better than itself.
//
// The search runs first on a copy at a quarter of the rate, where a word
// played from 11025 Hz keeps most of what tells it apart and the search
// costs a sixteenth; the best place there is then refined frame by frame.
inline constexpr int kCoarseFrames = 4;

// Mono, each kCoarseFrames frames of interleaved stereo averaged.
std::vector<float> Coarse(const std::vector<float>& stereo);

struct WordReference {
  std::string name;
  std::vector<float> stereo;  // interleaved, from the word's first frame
  std::vector<float> coarse;
  double energy = 0.0;  // of stereo
};
WordReference MakeWordReference(std::string name, std::vector<float> stereo);

// Share of the word's energy a fit must account for to be taken: the right
// word in the right place gives about 1 (0.93 to 1.05 seen in a race, where
// other words overlap it), another lane word, which shares the voice, up to
// about 0.65.
inline constexpr double kGoodWordFit = 0.8;

struct WordFit {
  std::uint64_t frame = 0;
  // Share of the word's energy the recording at `frame` accounts for: 1 when
  // it holds the word plus anything unrelated to it, less when the word is
  // not there or only part of it is.
  double explained = -1.0;
  const WordReference* ref = nullptr;
};

double Explained(const std::vector<float>& recording, std::uint64_t frame,
                 const WordReference& ref);

// The best place for `ref` to start in [from, to) of `recording`
// (interleaved stereo; `coarse` is Coarse(recording)).
WordFit BestPlace(const std::vector<float>& recording, const std::vector<float>& coarse,
                  std::uint64_t from, std::uint64_t to, const WordReference& ref);

}  // namespace velo::bench
