#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>

namespace velo {

// The log of the lines the programs tell, kept in the save folder: a window
// program's standard error is seen by nobody, the log can be opened later.
inline constexpr char kProblemLogFile[] = "velo7.log";
// The log before the current one, once that had grown past its limit.
inline constexpr char kOldProblemLogFile[] = "velo7.log.old";
inline constexpr std::uintmax_t kProblemLogLimit = 64 * 1024;

// The log's line for `line` told by `programName` at `when` (local time):
// "2026-12-14 15:02:03 zarin: <line>", CR, LF.
std::string ProblemLogLine(const std::tm& when, const std::string& programName,
                           const std::string& line);

// Adds `logLine` to the log in `folder`. A log that would grow past its limit
// is first moved to the old log's name (replacing the one there), so the two
// together stay small. The file is opened for the one line and closed again.
// Whatever fails is dropped without a word: the log must never stop the game.
void AppendToProblemLog(const std::filesystem::path& folder, const std::string& logLine);

}  // namespace velo
