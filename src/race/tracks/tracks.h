#pragma once

#include <span>
#include <string_view>

#include "race/track.h"

namespace velo {

// The five tracks, one per race program, in the order of the launcher's
// menu: the track at index i is chosen there with the digit i + 1.
std::span<const TrackDefinition> Tracks();

// The track whose race program has this name; null when there is none.
const TrackDefinition* FindTrack(std::string_view programName);
// The same for a name that must be one of the five (std::out_of_range if not).
const TrackDefinition& TrackOf(std::string_view programName);

}  // namespace velo
