#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "audio/wave_recorder.h"

namespace velo {

// Starts a recording of one sound control's output in `folder` (made if
// missing), named <program>-<date>-<time>-<pid>-<n>.wav. The date, time and
// process id name the program run, the same for every sound control it
// makes; n counts those controls (a program makes a fresh one for every
// race). Each control gets a file of its own rather than appending to one,
// so no state is shared between them, the old one may still be closing when
// the new one opens, and every file is complete in itself; they sort in the
// order they were played. Null, with a line on standard error, when the
// folder cannot be written.
std::unique_ptr<WaveRecorder> StartRunRecording(const std::filesystem::path& folder,
                                                const std::string& programName);

}  // namespace velo
