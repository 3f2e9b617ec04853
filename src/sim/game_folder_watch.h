#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "race/records.h"
#include "race/track.h"

namespace velo::sim {

// Watches the game folder's own files across a soak: every records file
// holds its 27 pairs, no record ever gets slower, and nothing else appears
// beside the sounds, the records and the two settings files (no damaged
// records kept aside, no temporary file of a write cut short).
class GameFolderWatch {
 public:
  explicit GameFolderWatch(std::filesystem::path folder);

  // After a race program's run: each of `finished` (laps, level) must hold
  // a record no slower than `longestRace` seconds. Returns what is wrong.
  std::vector<std::string> AfterRaces(const TrackDefinition& track,
                                      const std::vector<std::pair<int, int>>& finished,
                                      double longestRace);
  // Files that are none of the game's. Returns what is wrong.
  std::vector<std::string> Strays() const;

 private:
  std::filesystem::path folder_;
  std::map<std::string, RecordsTable> lastSeen_;
};

}  // namespace velo::sim
