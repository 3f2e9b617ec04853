#pragma once

#include "audio/playback.h"

namespace velo {

// Speaks a whole number in English words assembled from the number word
// files ("sn0".."sn19", "sn20".."sn90", "hundred", "thousand", "million"), at
// the speech rate, one pause unit between groups. The fraction is dropped and
// a minus sign ignored; only the seven lowest digits are spoken. A pending key
// is cleared first; a key during any word or pause ends the call at once and
// stays pending for the caller.
void SayNumber(Playback& p, double n);

}  // namespace velo
