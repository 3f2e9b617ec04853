#pragma once

#include <cstdint>

namespace velo {

// The programs' random number generator: uniform numbers in [0, 1), seeded
// from the timer. Its own algorithm (xoshiro-style), so a seed gives the same
// numbers on every platform and in every simulation.
class Chance {
 public:
  explicit Chance(double seed = 0.0) { Seed(seed); }

  void Seed(double seed);
  double Next();
  // The whole part of (a uniform number in [0, 1) times n), plus base.
  int Whole(int n, int base) { return static_cast<int>(Next() * n) + base; }

 private:
  std::uint64_t state_[4] = {};
};

}  // namespace velo
