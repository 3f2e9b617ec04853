/*
 * Stretches one seed into four state words and steps them to draw repeatable numbers.
 */
#include "desktop/chance.h"

#include <bit>
#include <cmath>

namespace velo {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void Chance::Seed(double seed) {
  std::uint64_t x = std::bit_cast<std::uint64_t>(seed);
  // Each call moves x on, so the four words differ and cannot all be zero, a state Next would
  // never leave.
  for (auto& word : state_) word = SplitMix(x);
}

double Chance::Next() {
  const std::uint64_t result = std::rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = std::rotl(state_[3], 45);
  // Keeps the top 53 bits, so the largest result stays below 1.
  return static_cast<double>(result >> 11) * 0x1.0p-53;
}

}  // namespace velo
