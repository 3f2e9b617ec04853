#pragma once

#include <array>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/files.h"

namespace velo {

inline constexpr int kRecordLaps = 9;
inline constexpr int kRecordLevels = 3;
inline constexpr int kRecordPairs = kRecordLaps * kRecordLevels;
// The date of an entry that holds no record yet.
inline constexpr char kEmptyRecordDate[] = "2/02/01";

struct RecordEntry {
  double time = 0.0;  // seconds, whole milliseconds; 0 means no record yet
  std::string date = kEmptyRecordDate;
};

// A track's best times, one for every number of laps (1..9) at every level
// (1..3), each with the date it was set.
struct RecordsTable {
  std::array<RecordEntry, kRecordPairs> entries;

  RecordEntry& At(int laps, int level);
  const RecordEntry& At(int laps, int level) const;
};

// The position of an entry in the file, from 1: pair 3 x (laps - 1) + level.
int RecordPairNumber(int laps, int level);

// The file's text: per entry a time line and a date line, each ended by CR LF.
std::string FormatRecords(const RecordsTable& table);
// The table a file's text holds, or nothing unless it holds exactly the 27
// pairs (a pair counts once its date line has been read; a time line that
// is not a number spoils the file).
std::optional<RecordsTable> ParseRecords(std::string_view text);

// A race beats the record for its laps and level when it is as fast or
// faster, or when no record is stored yet.
bool IsNewRecord(double raceTime, double storedTime);

// A track's records as a race finds them.
struct RecordsRead {
  RecordsTable table;
  // Whether the race may write its record: never over a damaged file that
  // could not be kept aside.
  bool writable = true;
  // What went wrong on the way, to be told: a file that could not be
  // created, or a damaged one that could not be kept aside.
  std::optional<std::string> problem;
};

// Reads the track's records file where it is kept (see ReadKeptFile). When
// it is missing or does not hold the 27 pairs, every entry is empty and the
// file is written anew in the save folder with the empty table; a damaged
// file in the save folder is first kept aside (see KeepDamagedRecords) so no
// record is lost without a trace, and left as it is when that fails. A file
// read from the game folder is never moved or written there.
RecordsRead ReadRecords(const std::filesystem::path& saveFolder,
                        const std::filesystem::path& gameFolder, const std::string& fileName);
// Replaces the file with the whole table, atomically: a crash or power cut
// leaves the old file or the new one, never half of one.
[[nodiscard]] WriteFailure WriteRecords(const std::filesystem::path& folder,
                                        const std::string& fileName, const RecordsTable& table);

// Renames a damaged records file to "<name>.damaged-<yyyymmdd>" (with "-2",
// "-3", ... when that is taken). Returns the new name, or nothing when it
// could not be renamed.
std::optional<std::string> KeepDamagedRecords(const std::filesystem::path& folder,
                                              const std::string& actualName, const std::tm& today);

}  // namespace velo
