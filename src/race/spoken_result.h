#pragma once

#include <string>
#include <string_view>

#include "audio/playback.h"
#include "audio/spoken_numbers.h"
#include "race/race_form.h"
#include "race/records.h"

namespace velo {

// The spoken result is a chain of words, numbers and pauses that a key cuts
// short: each link says whether the chain may go on (no key is pending).
class ResultVoice {
 public:
  explicit ResultVoice(Playback& p) : p_(p) {}

  bool Word(std::string_view name) {
    SayUntilKey(p_, name);
    return NoKey();
  }
  bool Number(double n) {
    SayNumber(p_, n);
    return NoKey();
  }
  bool Wait(int units) {
    Pause(p_, units);
    return NoKey();
  }
  bool Fanfare(std::string_view name) {
    PlayWait(p_, name);
    return NoKey();
  }

 private:
  bool NoKey() const { return p_.lastKey.empty(); }
  Playback& p_;
};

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

// Speaks a record's date as stored: three numbers separated by "/" or "-",
// the year last, a year below 2000 spoken with 2000 added ("2/02/01" is two,
// two, two thousand one). Returns false when a key cut it short.
bool SayDate(ResultVoice& voice, const std::string& date);

// Asks whether to race again; returns the key that answered (any key: the
// caller decides what it means). A key that cut the result short is dropped.
std::string AskPlayAgain(Playback& p);

}  // namespace velo
