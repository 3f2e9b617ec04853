/*
 * Opens a wave file of its own for each recording, trying numbers from 1 upwards after a name that
 * holds the program and the stamp of the run.
 */
#include "audio/run_recording.h"

#include <cstdio>
#include <ctime>

#ifdef _WIN32
#include <process.h>
#define VELO7_PROCESS_ID _getpid
#else
#include <unistd.h>
#define VELO7_PROCESS_ID getpid
#endif

namespace velo {
namespace {

std::string RunStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  // The process id tells apart runs of a program that start within the same second.
  return std::string(stamp) + "-" + std::to_string(VELO7_PROCESS_ID());
}

}  // namespace

std::unique_ptr<WaveRecorder> StartRunRecording(const std::filesystem::path& folder,
                                                const std::string& programName) {
  // Fixed at the first recording of the run and never changed.
  static const std::string run = RunStamp();
  // This error is not looked at here: if the folder could not be made, creating the file fails
  // below and that is reported.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  for (int n = 1; n < 10000; ++n) {
    const auto path = folder / (programName + "-" + run + "-" + std::to_string(n) + ".wav");
    if (auto recorder = WaveRecorder::Create(path)) return recorder;
    if (!std::filesystem::exists(path, error)) break;  // not taken: the folder is not writable
  }
  std::fprintf(stderr, "%s: cannot record the sound to %s\n", programName.c_str(),
               folder.string().c_str());
  return nullptr;
}

}  // namespace velo
