#include "race/spoken_result.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>

#include "audio/choosing.h"
#include "audio/sound_names.h"

namespace velo {
namespace {

std::string_view LapWord(int laps) {
  return laps == 1 ? sound::kLap : sound::kLaps;
}
std::string_view MinuteWord(double minutes) {
  return minutes == 1.0 ? sound::kMinute : sound::kMinutes;
}

// "point" and the digits of the milliseconds up to the last one that is not
// zero (45 ms: zero, four, five), then "secs"; a whole time says only "secs".
bool SayFraction(ResultVoice& v, int millis) {
  const int digits[3] = {millis / 100, millis / 10 % 10, millis % 10};
  const int spoken = digits[2] != 0 ? 3 : digits[1] != 0 ? 2 : digits[0] != 0 ? 1 : 0;
  if (spoken == 0) return v.Word(sound::kSeconds);
  if (!v.Word(sound::kPoint) || !v.Wait(1)) return false;
  for (int i = 0; i < spoken; ++i) {
    if (!v.Number(digits[i])) return false;
  }
  return v.Word(sound::kSeconds);
}

bool SayTime(ResultVoice& v, double seconds) {
  const TimeParts parts = SplitTime(seconds);
  return v.Number(parts.minutes) && v.Word(MinuteWord(parts.minutes)) && v.Number(parts.seconds) &&
         v.Wait(1) && SayFraction(v, parts.millis);
}

bool SayLapsAndLevel(ResultVoice& v, const RaceState& s) {
  return v.Number(s.lapNumber) && v.Word(LapWord(s.lapNumber)) && v.Word(sound::kAtLevel) &&
         v.Number(s.difficulty);
}

bool SayRaceTime(ResultVoice& v, const RaceState& s, double raceTime) {
  return v.Word(sound::kYourTimeFor) && SayLapsAndLevel(v, s) && v.Word(sound::kIs) && v.Wait(4) &&
         SayTime(v, raceTime);
}

bool SayRecord(ResultVoice& v, const RaceState& s, const RaceResult& r) {
  if (!v.Wait(4)) return false;
  if (r.isNewRecord &&
      !(v.Word(sound::kNewRecord) && v.Wait(5) && v.Fanfare(sound::kFanfare1) && v.Wait(5))) {
    return false;
  }
  if (s.difficulty != 1 && !(v.Word(sound::kYouPassed) && v.Wait(2) && v.Number(s.carsPassed) &&
                             v.Wait(2) && v.Word(sound::kCars) && v.Wait(6))) {
    return false;
  }
  // With a new record it is the old one that is announced, with its date.
  return v.Word(r.isNewRecord ? sound::kOldRecordFor : sound::kTrackRecordFor) &&
         SayLapsAndLevel(v, s) && v.Word(r.isNewRecord ? sound::kWas : sound::kIs) && v.Wait(4) &&
         SayTime(v, r.storedRecord.time) && v.Wait(2) && v.Word(sound::kSetOn) &&
         SayDate(v, r.storedRecord.date) && v.Wait(4);
}

// Position of the first "/" from `from` on, else of the first "-"; npos when
// there is neither.
std::size_t SeparatorAfter(const std::string& date, std::size_t from) {
  const std::size_t slash = date.find('/', from);
  return slash != std::string::npos ? slash : date.find('-', from);
}

std::string After(const std::string& date, std::size_t separator) {
  return separator == std::string::npos ? date : date.substr(separator + 1);
}

// The leading whole number of a text after any blanks; 0 when there is none.
double LeadingNumber(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  double number = 0.0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
    number = number * 10.0 + (text[at] - '0');
  }
  return number;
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
  SayUntilKey(p, sound::kRaceAgain);
  if (p.lastKey.empty()) Pause(p, 1);
  // A key during the question or the pause after it answers at once.
  if (p.lastKey.empty()) {
    SayUntilKey(p, sound::kYesOrNo);
    WaitForKey(p);
  }
  TakeAnswer(p, YesOrNo());
  return p.lastKey;
}

bool SayDate(ResultVoice& voice, const std::string& date) {
  if (!voice.Number(LeadingNumber(date)) || !voice.Wait(1)) return false;
  const std::size_t first = SeparatorAfter(date, 0);
  // The second number is read from the two characters after the separator
  // only (from the start of the text when there is none).
  if (!voice.Number(LeadingNumber(After(date, first).substr(0, 2))) || !voice.Wait(1)) {
    return false;
  }
  const std::size_t second =
      first == std::string::npos ? std::string::npos : SeparatorAfter(date, first + 1);
  double year = LeadingNumber(After(date, second));
  if (year < 2000) year += 2000;
  return voice.Number(year);
}

}  // namespace velo
