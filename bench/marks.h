#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Sounds a benchmark writes, plays and finds again in the recording of what
// was played (VELO7_RECORD): on every system, so the Windows programs' tick
// is read as the Linux one is.
namespace velo::bench {

// A 16-bit mono wave file of `samples` (each within -1..1).
void WriteMonoWave(const std::filesystem::path& path, int sampleRate,
                   const std::vector<double>& samples);

// A one-frame mark, then silence: `frames` frames at 22050 Hz (the pause
// unit is 2205).
void WriteMark(const std::filesystem::path& path, int frames);

// The spacing in ms of the marks in one channel (0 left, 1 right) of the
// one recording in `folder`; empty when there is no readable recording.
std::vector<double> MarkSpacing(const std::filesystem::path& folder, int channel);

// The figures of one view of a run of ticks, run by run when there are
// several runs of `perRun` ticks (the last may be short), then over them
// all: each run's median, p99, max and ticks off 100 ms by more than 2 ms
// (name_run3_p99), then name_all_median, name_worst_run_p99 and
// name_runs_with_ticks_off. A single run gives plain name_median and so on.
// Every tick off is also told on standard error.
void PrintTickRuns(const std::string& name, const std::vector<double>& ticks, int runs, int perRun);

}  // namespace velo::bench
