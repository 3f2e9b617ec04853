/*
 * Gathers the addresses of five track definitions into one array, in fixed order.
 */
#include "race/tracks/tracks.h"

namespace velo {

std::array<const TrackDefinition*, 5> AllTracks() {
  return {&VarnelTrack(), &ZarinTrack(), &KorvoTrack(), &BorelTrack(), &WexaTrack()};
}

}  // namespace velo
