/*
 * Turns time on the steady clock into a count of output frames, which lets a mixer keep time with
 * no device pulling blocks from it.
 */
#include "sound/silent_output.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace velo {
namespace {

// Nanoseconds times the rate outgrow 64 bits after about five days.
__extension__ typedef unsigned __int128 Wide;

}  // namespace

Mixer::Clock SilentOutput::WallClock() {
  const auto origin = std::chrono::steady_clock::now();
  return {[origin] {
            const auto elapsed = std::chrono::steady_clock::now() - origin;
            // Multiplying before dividing keeps the fractions of a second: 1.5 s at 44100 Hz gives
            // 66150 frames.
            return static_cast<std::uint64_t>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() *
                static_cast<Wide>(Mixer::kOutputRate) / 1'000'000'000);
          },
          true};
}

SilentOutput::~SilentOutput() {
  mixer_.NextMixFrame();
}

}  // namespace velo
