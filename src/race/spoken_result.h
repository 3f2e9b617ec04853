#pragma once

#include <string>

#include "race/race_form.h"
#include "race/records.h"

namespace velo {

// A time in seconds split as it is spoken: whole minutes, the seconds below
// 60 (with their fraction) and the milliseconds beyond the whole seconds.
struct TimeParts {
  double minutes = 0.0;
  double seconds = 0.0;
  int millis = 0;
};
TimeParts SplitTime(double seconds);

// What the result speaks of a finished race.
struct RaceResult {
  double raceTime = 0.0;
  RecordEntry storedRecord;  // as it was before this race
  bool isNewRecord = false;
};

// The race's time, then the record announcement (the fanfare and the old
// record when this race beat it, the cars passed above level 1, the record
// with its date). Returns false as soon as a key cuts it short.
bool SpeakResult(RaceForm& form, const RaceResult& result);

// Asks whether to race again; returns the key that answered (any key: the
// caller decides what it means). A key that cut the result short is dropped.
std::string AskPlayAgain(Playback& p);

}  // namespace velo
