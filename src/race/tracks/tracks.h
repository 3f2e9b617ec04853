#pragma once

#include <array>

#include "race/track.h"

namespace velo {

// The five tracks, one per race program.
const TrackDefinition& VarnelTrack();
const TrackDefinition& ZarinTrack();
const TrackDefinition& KorvoTrack();
const TrackDefinition& BorelTrack();
const TrackDefinition& WexaTrack();

std::array<const TrackDefinition*, 5> AllTracks();

}  // namespace velo
