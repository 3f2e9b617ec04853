/*
 * Formats a time-stamped line and appends it to a log file, first moving a full log aside.
 */
#include "desktop/problem_log.h"

#include <cstdio>
#include <fstream>
#include <system_error>

namespace velo {

std::string ProblemLogLine(const std::tm& when, const std::string& programName,
                           const std::string& line) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d ", when.tm_year + 1900,
                when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
  return stamp + programName + ": " + line + "\r\n";
}

void AppendToProblemLog(const std::filesystem::path& folder, const std::string& logLine) {
  const auto log = folder / kProblemLogFile;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(log, error);
  // With no log yet, file_size sets the error and nothing is moved. At 65,500 bytes a 36-byte line
  // still fits exactly; a 37-byte one moves the log first.
  if (!error && size + logLine.size() > kProblemLogLimit) {
    const auto old = folder / kOldProblemLogFile;
    // Removed first: a rename does not replace a file everywhere.
    std::filesystem::remove(old, error);
    std::filesystem::rename(log, old, error);
  }
  // Binary keeps the line's CR LF from becoming CR CR LF on Windows.
  std::ofstream out(log, std::ios::binary | std::ios::app);
  out << logLine;
}

}  // namespace velo
