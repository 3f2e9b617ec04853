#pragma once

#include "race/race_form.h"

namespace velo {

// Checks the race's sounds against the delivered ones: the six kept buffers
// as they are, then fifteen more loaded afresh. Stops at the first difference.
bool VerifyRaceSounds(RaceForm& form);

// The ending of a race program whose sounds are not the delivered ones: every
// sound stops, "cor", two seconds, "expro", and the program ends without
// starting the launcher.
void SoundFailureEnding(RaceForm& form);

}  // namespace velo
