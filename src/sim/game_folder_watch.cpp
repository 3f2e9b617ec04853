/*
 * Checks one folder between program runs and returns each breach as a line of text. AfterRaces
 * compares a track's records file with the table kept in lastSeen_ from its previous call, so
 * calls must follow the order of the runs; Strays looks only at file names and keeps no state.
 */
#include "sim/game_folder_watch.h"

#include <optional>
#include <set>
#include <span>

#include "audio/settings.h"
#include "desktop/files.h"
#include "race/tracks/tracks.h"

namespace velo::sim {
namespace {

std::string EntryName(int laps, int level) {
  return std::to_string(laps) + " laps at level " + std::to_string(level);
}

}  // namespace

GameFolderWatch::GameFolderWatch(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::vector<std::string> GameFolderWatch::AfterRaces(
    const TrackDefinition& track, const std::vector<std::pair<int, int>>& finished,
    double longestRace) {
  std::vector<std::string> wrong;
  const std::string name(track.recordsFile);
  const auto text = ReadTextFile(folder_, name);
  // Having no file is fine until a race has finished. This return and the next leave lastSeen_
  // alone, so a later good table is still compared with the last good one.
  if (!text) {
    if (!finished.empty()) wrong.push_back(name + " is missing after a finished race");
    return wrong;
  }
  const auto table = ParseRecords(*text);
  if (!table) {
    wrong.push_back(name + " does not hold the 27 pairs");
    return wrong;
  }
  if (const auto before = lastSeen_.find(name); before != lastSeen_.end()) {
    for (int laps = 1; laps <= kRecordLaps; ++laps) {
      for (int level = 1; level <= kRecordLevels; ++level) {
        const double was = before->second.At(laps, level).time;
        const double is = table->At(laps, level).time;
        // A time of 0 or less means no record yet, so a first record passes. After 61.5, a 62.0 or
        // a 0 is reported, while 61.5 or 60.0 is not.
        if (was > 0.0 && (is <= 0.0 || is > was)) {
          wrong.push_back(name + ": the record for " + EntryName(laps, level) + " went from " +
                          std::to_string(was) + " to " + std::to_string(is));
        }
      }
    }
  }
  for (const auto& [laps, level] : finished) {
    const RecordEntry& entry = table->At(laps, level);
    if (entry.time <= 0.0 || entry.time > longestRace) {
      wrong.push_back(name + ": after a finished race the record for " + EntryName(laps, level) +
                      " is " + std::to_string(entry.time));
    }
  }
  // Stored even after a complaint, so a slower record is reported once and then becomes the new
  // baseline.
  lastSeen_[name] = *table;
  return wrong;
}

std::vector<std::string> GameFolderWatch::Strays() const {
  std::set<std::string> ours = {kSpeechRateFile, kSpeakerFile};
  for (const TrackDefinition& track : Tracks()) ours.emplace(track.recordsFile);
  std::vector<std::string> wrong;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    const auto file = entry.path().filename();
    // Entries are judged by name alone, so a subfolder is reported too.
    if (file.extension() == ".wav" || ours.count(file.string())) continue;
    wrong.push_back("a stray file in the game folder: " + file.string());
  }
  return wrong;
}

}  // namespace velo::sim
