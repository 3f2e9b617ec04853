#pragma once

#include "race/race_form.h"

namespace velo {

// One step of an opponent car's state machine (car 0 is car 2, car 1 is car
// 3): arm, wait for its time, start silently, drive (heard on its side,
// louder as the player closes in; a collision crashes the player), fade out
// once passed, and count the pass when the fade is over.
void StepOpponent(RaceForm& form, int car);

// The timer on the race clock: seconds since midnight, counted on past
// midnight from the race start, so due times after midnight still come.
double RaceClock(RaceForm& form);

}  // namespace velo
