#pragma once

#include <string>
#include <vector>

// What every benchmark prints its figures with, on every system (the
// Windows tick benchmark included, so its figures are read as the Linux
// ones are).
namespace velo::bench {

// The number after `flag` among the arguments ("--runs 10"), or `fallback`
// when the flag is not given.
double FlagNumber(int argc, char** argv, const std::string& flag, double fallback);

// One figure per line, "name value unit", so runs can be compared by eye or
// by a script.
void PrintFigure(const std::string& name, double value, const std::string& unit);

// Median, 90th and 99th percentiles and maximum of a set of figures, by the
// nearest rank (no interpolation: every figure is one that was measured).
struct Spread {
  double median = 0.0;
  double p90 = 0.0;
  double p99 = 0.0;
  double max = 0.0;
};
Spread SpreadOf(std::vector<double> values);

}  // namespace velo::bench
