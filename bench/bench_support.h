#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "figures.h"
#include "marks.h"

namespace velo::bench {

// A scratch folder holding the benchmark's sounds, removed at the end:
//   spacer.wav  the pause unit, 100 ms of silence at 22050 Hz
//   engine.wav  one second of a buzzing 110 Hz tone at 11025 Hz that loops
//               without a seam, like a car's engine
//   prompt.wav  1.5 s of a wavering tone at 11025 Hz, like a spoken prompt
//   click.wav   30 ms of a loud 1 kHz tone at 44100 Hz, fading out, at full
//               strength from its first frame
class BenchFolder {
 public:
  BenchFolder();
  ~BenchFolder();
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// CPU time of the whole process (every thread), user plus system.
double ProcessCpuSeconds();
// CPU time of the calling thread alone.
double ThreadCpuSeconds();
// Seconds on a monotonic clock.
double WallSeconds();
// The process's resident set now.
long ResidentKiB();

// What a key-to-output benchmark measured: the whole time from each key to
// the device taking its sound, the same split in two at a moment of the
// benchmark's own (named by `firstPart` and `secondPart`), and the keys it
// could not time or whose sound it did not find. Printed as
// <prefix>key_to_output_median/_p90/_max, <prefix><firstPart>_median,
// <prefix><secondPart>_median/_max and <prefix>keys_measured/_not_found/
// _untimed.
struct KeyLatencies {
  std::string prefix;
  std::vector<double> total;
  std::string firstPart;
  std::vector<double> first;
  std::string secondPart;
  std::vector<double> second;
  int notFound = 0;
  int untimed = 0;
};
void PrintKeyLatencies(const KeyLatencies& latencies);

// Busy processes at the ordinary priority (nice 0), each spinning on a core,
// for as long as this lives: the load of other programs a player may have
// running. They are ended when it goes, and die with the benchmark however it
// ends (killed, crashed), so none is ever left behind.
class BusyLoad {
 public:
  explicit BusyLoad(int processes);
  ~BusyLoad();
  BusyLoad(const BusyLoad&) = delete;
  BusyLoad& operator=(const BusyLoad&) = delete;
  int Running() const { return static_cast<int>(pids_.size()); }

 private:
  std::vector<pid_t> pids_;
};

}  // namespace velo::bench
