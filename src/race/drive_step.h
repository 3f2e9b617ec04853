#pragma once

#include <string>

#include "race/race_form.h"

namespace velo {

// The race program's key-down handler, for every key, in the race or not:
// records the key in lastKey and sets the driving flags and the gear.
void RaceKeyDown(RaceForm& form, const std::string& key);

enum class DriveOutcome { kGoOn, kAbandoned };

// One driving step, once in every race tick: gears, brake and acceleration,
// the engine's pitch, speed callouts, the track edges, steering, the
// opponents and the report keys. Returns kAbandoned when Escape was pressed;
// the race is then over and nothing more of the step has run.
DriveOutcome DriveStep(RaceForm& form);

// engineFrequency from the speed in the current gear. The engine hears of
// it at the next engine step, not here.
void UpdateEngineFrequency(RaceState& state);

}  // namespace velo
