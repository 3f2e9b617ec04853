/*
 * Writes a set of synthesised sounds into a scratch folder, reads CPU time, wall time and memory
 * use from the kernel, prints key latencies and keeps cores busy with forked processes. The folder
 * and the busy load each do their work in the constructor and undo it in the destructor, so they
 * must be kept alive for as long as the measurement needs them. The clock readings mean something
 * only as differences between two calls of the same function.
 */
#include "bench_support.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace velo::bench {
namespace {

double Seconds(const timespec& t) {
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

}  // namespace

BenchFolder::BenchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velo7-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;

  WriteMonoWave(path_ / "spacer.wav", 22050, std::vector<double>(2205, 0.0));

  constexpr double kTwoPi = 2 * std::numbers::pi;
  // 11025 frames are exactly one second, and every harmonic is a whole number of hertz, so each
  // ends on a full cycle and the loop has no seam.
  std::vector<double> engine(11025);
  for (std::size_t i = 0; i < engine.size(); ++i) {
    const double t = static_cast<double>(i) / 11025;
    double s = 0;
    // Harmonics of 110 Hz up to the file's Nyquist frequency: what makes a
    // sped-up engine alias when it is resampled carelessly.
    for (int n = 1; 110 * n < 5500; ++n) s += std::sin(kTwoPi * 110 * n * t) / n;
    // The harmonics add up to a peak of about 1.85, so 0.25 keeps the wave near 0.46, clear of
    // clipping.
    engine[i] = 0.25 * s;
  }
  WriteMonoWave(path_ / "engine.wav", 11025, engine);

  std::vector<double> prompt(16538);
  for (std::size_t i = 0; i < prompt.size(); ++i) {
    const double t = static_cast<double>(i) / 11025;
    // The inner sine swings the phase by 3 cycles 5 times a second, so the pitch moves 2π · 5 · 3,
    // about 94 Hz, either side of 220 Hz.
    prompt[i] = 0.4 * std::sin(kTwoPi * (220 * t + 3 * std::sin(kTwoPi * 5 * t)));
  }
  WriteMonoWave(path_ / "prompt.wav", 11025, prompt);

  // At the output rate and loud from its very first frame, so the frame a
  // click starts at is the first non-zero frame of the output, to the frame.
  std::vector<double> click(1323);
  for (std::size_t i = 0; i < click.size(); ++i) {
    const double t = static_cast<double>(i) / 44100;
    const double fade = 1.0 - static_cast<double>(i) / static_cast<double>(click.size());
    // A cosine starts at its peak, so frame 0 is 0.8; a sine would start at zero.
    click[i] = 0.8 * std::cos(kTwoPi * 1000 * t) * fade;
  }
  WriteMonoWave(path_ / "click.wav", 44100, click);
}

BenchFolder::~BenchFolder() {
  // The error_code overload reports a failed removal here instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return Seconds(t);
}

double WallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return Seconds(t);
}

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // Skips the six characters of the label; stol passes over the blanks and stops at the unit
    // after the number.
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

void PrintKeyLatencies(const KeyLatencies& l) {
  const Spread all = SpreadOf(l.total);
  PrintFigure(l.prefix + "key_to_output_median", all.median, "ms");
  PrintFigure(l.prefix + "key_to_output_p90", all.p90, "ms");
  PrintFigure(l.prefix + "key_to_output_max", all.max, "ms");
  PrintFigure(l.prefix + l.firstPart + "_median", SpreadOf(l.first).median, "ms");
  const Spread second = SpreadOf(l.second);
  PrintFigure(l.prefix + l.secondPart + "_median", second.median, "ms");
  PrintFigure(l.prefix + l.secondPart + "_max", second.max, "ms");
  PrintFigure(l.prefix + "keys_measured", static_cast<double>(l.total.size()), "keys");
  PrintFigure(l.prefix + "keys_not_found", l.notFound, "keys");
  PrintFigure(l.prefix + "keys_untimed", l.untimed, "keys");
}

BusyLoad::BusyLoad(int processes) {
  // Taken before the fork, so a child can tell whether its parent died before the death signal was
  // set up.
  const pid_t parent = ::getpid();
  for (int i = 0; i < processes; ++i) {
    const pid_t pid = ::fork();
    if (pid < 0) {
      std::perror("# busy load: fork");
      break;
    }
    if (pid == 0) {
      // Only what is safe after fork in a process that may have threads.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(0);  // the benchmark is already gone
      ::setpriority(PRIO_PROCESS, 0, 0);
      // Volatile makes every step a real memory access, so the loop cannot be optimised away.
      volatile unsigned spin = 0;
      for (;;) spin = spin + 1;
    }
    pids_.push_back(pid);
  }
}

BusyLoad::~BusyLoad() {
  // All are killed before any is waited for, so they stop together; the waits then leave no
  // zombies.
  for (const pid_t pid : pids_) ::kill(pid, SIGKILL);
  for (const pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
}

}  // namespace velo::bench
