#include "race/tracks/tracks.h"

#include <array>
#include <stdexcept>
#include <string>

#include "race/tracks/courses.h"

namespace velo {

// The one table of the tracks: everything that sets one race program apart
// from the others. The build reads the program names from the rows below
// (one race program per row), so a track is added here and nowhere else.
std::span<const TrackDefinition> Tracks() {
  // clang-format off
  static const std::array<TrackDefinition, 5> kTracks = {{
      {.programName = "zarin", .titleLine = " Zarin Motor Speedway      By Tobe Verrin ",
       .nameSound = "zarin", .recordsFile = "zarin.rec",
       .opponentDelay = {10, 5}, .showDistanceOnQuit = false, .course = ZarinCourse()},
      {.programName = "varnel", .titleLine = " Varnel hill top raceway      By Tobe Verrin ",
       .nameSound = "varnel", .recordsFile = "varnel.rec",
       .opponentDelay = {10, 5}, .showDistanceOnQuit = false, .course = VarnelCourse()},
      {.programName = "korvo", .titleLine = " Korvo River Speedway      By Tobe Verrin ",
       .nameSound = "korvo", .recordsFile = "korvo.rec",
       .opponentDelay = {10, 5}, .showDistanceOnQuit = true, .course = KorvoCourse()},
      {.programName = "wexa", .titleLine = " Wexa Oval      By Tobe Verrin ",
       .nameSound = "wexa", .recordsFile = "wexa.rec",
       .opponentDelay = {5, 1}, .showDistanceOnQuit = false, .course = WexaCourse()},
      {.programName = "borel", .titleLine = " Borel Leaf Tri-Oval      By Tobe Verrin ",
       .nameSound = "borel", .recordsFile = "borel.rec",
       .opponentDelay = {5, 1}, .showDistanceOnQuit = false, .course = BorelCourse()},
  }};
  // clang-format on
  return kTracks;
}

const TrackDefinition* FindTrack(std::string_view programName) {
  for (const TrackDefinition& track : Tracks()) {
    if (track.programName == programName) return &track;
  }
  return nullptr;
}

const TrackDefinition& TrackOf(std::string_view programName) {
  if (const TrackDefinition* track = FindTrack(programName)) return *track;
  throw std::out_of_range("no track has the race program " + std::string(programName));
}

}  // namespace velo
