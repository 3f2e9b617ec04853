#pragma once

#include "race/race_form.h"

namespace velo {

// Plays the crash and puts the car back on the road: speed 0, the engine
// idling again, a car beyond an edge back just on that edge, both opponents
// re-armed. Every sound of the race stops while it plays.
void CrashSequence(RaceForm& form);

// A second up-shift before the car has once passed 200 in high gear: the car
// skids, the edge sound sweeps to the middle from one side, and it crashes on
// the far side of the road.
void SpinOut(RaceForm& form);

}  // namespace velo
