#pragma once

#include <filesystem>
#include <string>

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

// One figure per line, "name value unit", so runs can be compared by eye or
// by a script.
void PrintFigure(const std::string& name, double value, const std::string& unit);

// CPU time of the whole process (every thread), user plus system.
double ProcessCpuSeconds();
// CPU time of the calling thread alone.
double ThreadCpuSeconds();
// Seconds on a monotonic clock.
double WallSeconds();
// The process's resident set now.
long ResidentKiB();

}  // namespace velo::bench
