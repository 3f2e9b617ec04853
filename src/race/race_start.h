#pragma once

#include "race/race_form.h"

namespace velo {

// The start-up of a race, from showing the title line to the race clock:
// speech rate, kept sounds, speaker check, introduction and the two prompts,
// the engine idling, the sound check. Returns false when the sounds are not
// the delivered ones (the failure ending has then been played).
bool RaceStartUp(RaceForm& form);

// The parts of the start-up that other stages and tests build on.
// Loads the edge sound, the opponents' engines and the spacer, in that order.
void LoadKeptSounds(RaceForm& form);
// Loads the engine and the skid loop and starts the engine idling.
void StartEngine(RaceForm& form);
// The car on the start line: standing, in the middle, low gear, lap 1.
void PlaceCarAtStart(RaceState& state);

// Checks the race's sounds against the delivered ones, at the start and
// again at the finish: the six kept buffers as they are, then fifteen more
// loaded afresh. Stops at the first difference.
bool VerifyRaceSounds(RaceForm& form);

// The ending of a race program whose sounds are not the delivered ones: every
// sound stops, "cor", two seconds, "expro", and the program ends without
// starting the launcher.
void SoundFailureEnding(RaceForm& form);

}  // namespace velo
