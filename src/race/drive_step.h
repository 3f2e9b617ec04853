#pragma once

#include "race/race_form.h"

namespace velo {

enum class DriveOutcome { kGoOn, kAbandoned };

// One driving step, once in every race tick: gears, brake and acceleration,
// the engine's pitch, speed callouts, the track edges, steering, the
// opponents and the report keys. Returns kAbandoned when Escape was pressed;
// the race is then over and nothing more of the step has run.
DriveOutcome DriveStep(RaceForm& form);

// engineFrequency from the speed: 590 Hz per unit in gear 1, 295 in gear 2.
// The engine hears of it at the next engine step, not here.
void UpdateEngineFrequency(RaceState& state);

}  // namespace velo
