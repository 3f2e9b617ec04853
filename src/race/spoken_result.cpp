#include "race/spoken_result.h"

#include <algorithm>
#include <cmath>

#include "race/date_speaking.h"
#include "race/result_voice.h"

namespace velo {
namespace {

std::string LapWord(int laps) {
  return laps == 1 ? "lap" : "laps";
}
std::string MinuteWord(double minutes) {
  return minutes == 1.0 ? "min" : "mins";
}

// "point" and the digits of the milliseconds up to the last one that is not
// zero (45 ms: zero, four, five), then "secs"; a whole time says only "secs".
bool SayFraction(ResultVoice& v, int millis) {
  const int digits[3] = {millis / 100, millis / 10 % 10, millis % 10};
  const int spoken = digits[2] != 0 ? 3 : digits[1] != 0 ? 2 : digits[0] != 0 ? 1 : 0;
  if (spoken == 0) return v.Word("secs");
  if (!v.Word("point") || !v.Wait(1)) return false;
  for (int i = 0; i < spoken; ++i) {
    if (!v.Number(digits[i])) return false;
  }
  return v.Word("secs");
}

bool SayTime(ResultVoice& v, double seconds) {
  const TimeParts parts = SplitTime(seconds);
  return v.Number(parts.minutes) && v.Word(MinuteWord(parts.minutes)) && v.Number(parts.seconds) &&
         v.Wait(1) && SayFraction(v, parts.millis);
}

bool SayLapsAndLevel(ResultVoice& v, const RaceState& s) {
  return v.Number(s.lapNumber) && v.Word(LapWord(s.lapNumber)) && v.Word("sdl") &&
         v.Number(s.difficulty);
}

bool SayRaceTime(ResultVoice& v, const RaceState& s, double raceTime) {
  return v.Word("ytf") && SayLapsAndLevel(v, s) && v.Word("sis") && v.Wait(4) &&
         SayTime(v, raceTime);
}

bool SayRecord(ResultVoice& v, const RaceState& s, const RaceResult& r) {
  if (!v.Wait(4)) return false;
  if (r.isNewRecord && !(v.Word("nr") && v.Wait(5) && v.Fanfare("fin1") && v.Wait(5))) {
    return false;
  }
  if (s.difficulty != 1 && !(v.Word("passed") && v.Wait(2) && v.Number(s.carsPassed) && v.Wait(2) &&
                             v.Word("cars") && v.Wait(6))) {
    return false;
  }
  // With a new record it is the old one that is announced, with its date.
  return v.Word(r.isNewRecord ? "or" : "tr") && SayLapsAndLevel(v, s) &&
         v.Word(r.isNewRecord ? "was" : "sis") && v.Wait(4) && SayTime(v, r.storedRecord.time) &&
         v.Wait(2) && v.Word("od") && SayDate(v, r.storedRecord.date) && v.Wait(4);
}

}  // namespace

TimeParts SplitTime(double seconds) {
  TimeParts parts;
  parts.seconds = seconds;
  if (seconds >= 60.0) {
    // Division rather than taking 60 away in a loop, so a huge time read from
    // a damaged file cannot hang the program.
    parts.minutes = std::floor(seconds / 60.0);
    parts.seconds = seconds - parts.minutes * 60.0;
    if (parts.seconds < 0.0) {
      parts.minutes -= 1.0;
      parts.seconds += 60.0;
    }
  }
  // Times are whole milliseconds held in binary: 23.045 is 23.04499999...,
  // so the nanosecond of slack keeps its 45 ms from reading as 44.
  const double fraction = parts.seconds - std::floor(parts.seconds);
  parts.millis = std::clamp(static_cast<int>(std::floor(fraction * 1000.0 + 1e-6)), 0, 999);
  return parts;
}

bool SpeakResult(RaceForm& form, const RaceResult& result) {
  form.playback.lastKey.clear();
  ResultVoice v(form.playback);
  return SayRaceTime(v, form.state, result.raceTime) && SayRecord(v, form.state, result);
}

std::string AskPlayAgain(Playback& p) {
  Pause(p, 4);
  SayUntilKey(p, "plag");
  if (p.lastKey.empty()) Pause(p, 1);
  // A key during the question or the pause after it answers at once.
  if (p.lastKey.empty()) {
    SayUntilKey(p, "yorn");
    WaitForKey(p);
  }
  return p.lastKey;
}

}  // namespace velo
