#include "race/records.h"

#include <cstdio>
#include <system_error>
#include <utility>
#include <vector>

#include "audio/settings.h"
#include "desktop/clock.h"
#include "desktop/files.h"

namespace velo {
namespace {

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

int RecordPairNumber(int laps, int level) {
  return 3 * (laps - 1) + level;
}

RecordEntry& RecordsTable::At(int laps, int level) {
  return entries.at(static_cast<std::size_t>(RecordPairNumber(laps, level) - 1));
}

const RecordEntry& RecordsTable::At(int laps, int level) const {
  return entries.at(static_cast<std::size_t>(RecordPairNumber(laps, level) - 1));
}

std::string FormatRecords(const RecordsTable& table) {
  std::string text;
  for (const RecordEntry& entry : table.entries) {
    text += FormatSettingNumber(entry.time) + "\r\n";
    text += entry.date + "\r\n";
  }
  return text;
}

std::optional<RecordsTable> ParseRecords(std::string_view text) {
  const std::vector<std::string_view> lines = Lines(text);
  RecordsTable table;
  int count = 0;
  std::size_t next = 0;
  // A pair whose date line is missing does not count; a lone time line left
  // at the end (a blank line after the last pair) is read and ignored.
  while (next + 1 < lines.size()) {
    const auto time = ParseSettingNumber(lines[next]);
    if (!time) return std::nullopt;
    if (count < kRecordPairs) {
      table.entries[static_cast<std::size_t>(count)] = {*time, std::string(lines[next + 1])};
    }
    ++count;
    next += 2;
  }
  if (count != kRecordPairs) return std::nullopt;
  return table;
}

bool IsNewRecord(double raceTime, double storedTime) {
  return raceTime <= storedTime || storedTime == 0.0;
}

std::optional<std::string> KeepDamagedRecords(const std::filesystem::path& folder,
                                              const std::string& actualName, const std::tm& today) {
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d", today.tm_year + 1900, today.tm_mon + 1,
                today.tm_mday);
  const std::string base = actualName + ".damaged-" + stamp;
  for (int n = 1; n < 1000; ++n) {
    const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
    if (FilePresent(folder, name)) continue;
    std::error_code error;
    std::filesystem::rename(folder / actualName, folder / name, error);
    if (error) return std::nullopt;
    return name;
  }
  return std::nullopt;
}

RecordsRead ReadRecords(const std::filesystem::path& saveFolder,
                        const std::filesystem::path& gameFolder, const std::string& fileName) {
  RecordsRead read;
  const auto kept = ReadKeptFile(saveFolder, gameFolder, fileName);
  if (kept && kept->text) {
    if (auto table = ParseRecords(*kept->text)) {
      // One brought along in the game folder is the start of the first
      // write to the save folder.
      read.table = *std::move(table);
      return read;
    }
  }
  // Keep what a damaged file in the save folder holds; if it cannot be moved
  // aside, leave it in place rather than write over it. One brought along in
  // the game folder is left as it is there, and the fresh file in the save
  // folder takes its place.
  if (kept && !kept->inGameFolder) {
    const std::string actualName = kept->path.filename().string();
    if (!KeepDamagedRecords(saveFolder, actualName, LocalTime(std::time(nullptr)))) {
      read.writable = false;
      read.problem = (saveFolder / actualName).string() +
                     " is damaged and could not be kept aside; it is left as it is, and no "
                     "record is saved in it";
      return read;
    }
  }
  if (const auto failure = WriteRecords(saveFolder, fileName, read.table)) {
    read.problem = "the records file " + (saveFolder / fileName).string() +
                   " could not be created: " + *failure;
  }
  return read;
}

WriteFailure WriteRecords(const std::filesystem::path& folder, const std::string& fileName,
                          const RecordsTable& table) {
  return ReplaceTextFile(folder, fileName, FormatRecords(table));
}

}  // namespace velo
