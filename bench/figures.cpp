/*
 * Reads numeric command-line flags, prints figures one a line and sums up samples by rank.
 */
#include "figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velo::bench {

double FlagNumber(int argc, char** argv, const std::string& flag, double fallback) {
  // Stops one short of the end, so a flag without a value gives the fallback.
  for (int i = 1; i + 1 < argc; ++i) {
    if (flag == argv[i]) return std::atof(argv[i + 1]);
  }
  return fallback;
}

void PrintFigure(const std::string& name, double value, const std::string& unit) {
  std::printf("%s %.3f %s\n", name.c_str(), value, unit.c_str());
  std::fflush(stdout);
}

Spread SpreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  auto rank = [&values](double fraction) {
    const auto n = static_cast<double>(values.size());
    // Nearest rank, counted from 1: of 5 values the median is the 3rd and p90 the 5th.
    const auto at = static_cast<std::size_t>(std::max(1.0, std::ceil(fraction * n)));
    return values[at - 1];
  };
  return {rank(0.5), rank(0.9), rank(0.99), values.back()};
}

}  // namespace velo::bench
