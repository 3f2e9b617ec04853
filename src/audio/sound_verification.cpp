/*
 * Checks that sounds are the delivered ones by comparing five measured figures of each with a
 * table. The list builders say which sounds to check and which buffers are already held.
 * VerifySoundFiles walks such a list and gives up at the first difference, while
 * ReportSoundMismatches goes through the launcher's four stretches to the end and describes what
 * differs. Both read the figures by the same index, so the order of the figures must agree
 * throughout.
 */
#include "audio/sound_verification.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>
#include <utility>

#include "audio/expected_sounds.h"
#include "audio/sound_names.h"

namespace velo {
namespace {

// Indexed by the same number as the cases of Figure and the figures of the table: reordering one
// means reordering all three, or a report would name the wrong figure.
constexpr const char* kFigureNames[5] = {"duration ms", "sample frames", "data bytes",
                                         "bits per sample", "channels"};

std::int64_t Figure(SoundControl& sound, BufferId id, int which) {
  switch (which) {
    case 0:
      return sound.DurationMs(id);
    case 1:
      return sound.SampleCount(id);
    case 2:
      return sound.ByteCount(id);
    case 3:
      return sound.BitsPerSample(id);
    default:
      return sound.ChannelCount(id);
  }
}

// Leaves each kept id at 0, so these sounds are loaded from their files when verified.
std::vector<VerifyItem> Items(std::initializer_list<const char*> names) {
  std::vector<VerifyItem> items;
  for (const char* name : names) items.push_back({name, 0});
  return items;
}

}  // namespace

bool VerifySoundFiles(SoundControl& sound, const std::vector<VerifyItem>& list) {
  for (const auto& item : list) {
    const ExpectedSound* expected = FindExpectedSound(item.name);
    // An unknown name fails before anything is loaded for it.
    if (!expected) return false;
    const BufferId id = item.kept != 0 ? item.kept : sound.LoadWave(sound::WaveFile(item.name));
    for (int which = 0; which < 5; ++which) {
      // The comparison is between texts, so a table figure must be written just as std::to_string
      // writes it: "08" would not match 8.
      if (std::to_string(Figure(sound, id, which)) != expected->figures[which]) return false;
    }
  }
  return true;
}

std::vector<VerifyItem> LauncherVerificationStretch(int stretch) {
  switch (stretch) {
    case 1:
      return Items({"title1", "title2", "title3", "title4"});
    case 2:
      return Items({"velo7"});
    case 3:
      return Items({"xtv"});
    // Taken for 4 and also for any number outside 1 to 4.
    default:
      return Items({"ahhh",     "crash", "explode", "land",    "doh",      "fin1",    "fin2",
                    "sn25",     "sn50",  "sn75",    "sn100",   "sn125",    "sn150",   "sn175",
                    "sn200",    "ars",   "car2eng", "car3eng", "careng",   "cars",    "varnel",
                    "cor",      "edl",   "eg",      "endturn", "expro",    "hundred", "wexa",
                    "lap",      "laps",  "lor",     "borel",   "min",      "mins",    "nr",
                    "od",       "zarin", "or",      "orn",     "passed",   "plag",    "pnoc",
                    "point",    "sdl",   "secs",    "sis",     "skid",     "sn0",     "sn1",
                    "sn10",     "sn11",  "sn12",    "sn13",    "sn14",     "sn15",    "sn16",
                    "sn17",     "sn18",  "sn19",    "sn2",     "sn20",     "sn3",     "sn30",
                    "sn4",      "sn40",  "sn5",     "sn6",     "sn60",     "sn7",     "sn70",
                    "sn8",      "sn80",  "sn9",     "sn90",    "korvo",    "spacer",  "speech",
                    "thousand", "tr",    "warn1",   "warn2",   "warn4",    "warn5",   "warn6",
                    "warn7",    "was",   "yorn",    "ytf",     "thankyou", "wtt",     "warn8"});
  }
}

std::vector<VerifyItem> RaceVerificationList(const std::array<BufferId, 6>& kept) {
  std::vector<VerifyItem> list;
  const std::string_view keptNames[6] = {sound::kSpacer,     sound::kEngine, sound::kCar2Engine,
                                         sound::kCar3Engine, sound::kEdge,   sound::kSkid};
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // Name and buffer are paired by position alone, so a caller that swaps two ids has each
    // checked against the other's figures. An id of 0 makes VerifySoundFiles load that sound from
    // its file instead.
    list.push_back({std::string(keptNames[i]), kept[i]});
  }
  for (auto& item : Items({"ahhh", "crash", "explode", "land", "doh", "fin1", "fin2", "sn25",
                           "sn50", "sn75", "sn100", "sn125", "sn150", "sn175", "sn200"})) {
    list.push_back(std::move(item));
  }
  return list;
}

int ReportSoundMismatches(SoundControl& sound, std::ostream& out) {
  int mismatches = 0;
  for (int stretch = 1; stretch <= 4; ++stretch) {
    for (const auto& item : LauncherVerificationStretch(stretch)) {
      const ExpectedSound* expected = FindExpectedSound(item.name);
      const std::string file = sound::WaveFile(item.name);
      if (!expected) {
        out << file << ": not in the table of delivered sounds\n";
        ++mismatches;
        // With no expected figures there is nothing to compare, so the file is not loaded.
        continue;
      }
      const BufferId id = sound.LoadWave(file);
      bool differs = false;
      for (int which = 0; which < 5; ++which) {
        const std::string found = std::to_string(Figure(sound, id, which));
        if (found != expected->figures[which]) {
          out << file << ": " << kFigureNames[which] << " expected " << expected->figures[which]
              << ", found " << found << "\n";
          differs = true;
        }
      }
      // Adds one at most for a sound: a wrong duration and a wrong channel count write two lines
      // but count once.
      mismatches += differs;
    }
  }
  return mismatches;
}

}  // namespace velo
