#pragma once

#include <string>

#include "race/race_form.h"

namespace velo {

// The end of a lap: "endturn", then either the race is finished (returns
// true) or the next lap starts with its warnings armed again.
bool LapEnd(RaceForm& form);

// Seconds from the race start to `now` (timer readings; a race across
// midnight is timed right), cut down to whole milliseconds.
double RaceTime(double raceStartTime, double now);

// A race left with Escape: silence, then only the play-again question; no
// time is spoken and no record touched.
AfterRace AbandonedRace(RaceForm& form);

// A race driven to the end: fanfare, the engine winding down, the sounds
// checked again, then the spoken result and record, the play-again question
// and, for a new record, the records file rewritten once.
AfterRace FinishedRace(RaceForm& form);

// How a distance is shown in place of the title line: plain decimal, up to 15
// significant digits, the fraction only when there is one.
std::string DistanceText(double distance);

}  // namespace velo
