#include "race/race_end.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "audio/choosing.h"
#include "audio/sound_names.h"
#include "desktop/clock.h"
#include "desktop/keys.h"
#include "race/race_start.h"
#include "race/records.h"
#include "race/spoken_result.h"

namespace velo {
namespace {

// The engine winds down in these steps a pause unit to its idle.
constexpr double kWindDownStep = 747.0;

void WindDown(RaceForm& f) {
  for (double hertz = f.state.engineFrequency; hertz >= kIdleEngineFrequency;
       hertz -= kWindDownStep) {
    f.playback.sound.SetFrequency(f.kept.careng, SoundInt(hertz));
    Pause(f.playback, 1);
  }
}

bool IsYesOrNo(const std::string& key) {
  return IsKey(key, vk::Letter('Y')) || IsKey(key, vk::Letter('N'));
}

AfterRace Answer(const std::string& key) {
  return IsKey(key, vk::Letter('Y')) ? AfterRace::kRaceAgain : AfterRace::kToLauncher;
}

}  // namespace

bool LapEnd(RaceForm& form) {
  RaceState& s = form.state;
  PlaySound(form.playback, sound::kTurnEnd);
  if (s.lapNumber == s.lapsToRace) return true;
  ++s.lapNumber;
  s.segmentDistance = 0.0;
  s.warningGiven = {};
  return false;
}

double RaceTime(double raceStartTime, double now) {
  const double elapsed = TimerElapsed(raceStartTime, now);
  // The slack of a nanosecond keeps a reading that is a whole number of
  // milliseconds in decimal but a hair below it in binary from losing one.
  return std::floor(elapsed * 1000.0 + 1e-6) / 1000.0;
}

std::string DistanceText(double distance) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", distance);
  return text;
}

AfterRace AbandonedRace(RaceForm& form) {
  Playback& p = form.playback;
  p.sound.StopAll();
  if (form.track.showDistanceOnQuit) {
    p.desktop.ShowTitle(DistanceText(form.state.segmentDistance));
  }
  for (;;) {
    Pause(p, 6);
    SayUntilKey(p, sound::kRaceAgain);
    if (p.lastKey.empty()) {
      Pause(p, 1);
      SayUntilKey(p, sound::kYesOrNo);
      WaitForKey(p);
    }
    TakeAnswer(p, YesOrNo());
    if (IsYesOrNo(p.lastKey)) return Answer(p.lastKey);
  }
}

AfterRace FinishedRace(RaceForm& form) {
  Playback& p = form.playback;
  RaceState& s = form.state;
  const double raceTime = RaceTime(s.raceStartTime, p.desktop.Timer());

  const int fanfare = form.chance.Whole(2, 1);
  p.sound.StopAll();
  PlaySound(p, fanfare == 1 ? sound::kFanfare1 : sound::kFanfare2);
  p.sound.PlayLooping(form.kept.careng);
  WindDown(form);
  p.sound.StopAll();

  if (!VerifyRaceSounds(form)) {
    SoundFailureEnding(form);
    return AfterRace::kEnd;
  }
  const std::filesystem::path folder = p.desktop.SaveFolder();
  const std::string recordsFile(form.track.recordsFile);
  RecordsRead records = ReadRecords(folder, p.desktop.Folder(), recordsFile);
  if (records.problem) p.desktop.TellProblem(*records.problem);
  RecordEntry& entry = records.table.At(s.lapsToRace, s.difficulty);
  // Settled once, before anything is spoken: a key that skips the record
  // announcement must not cost the player a record.
  const RaceResult result{raceTime, entry, IsNewRecord(raceTime, entry.time)};

  Pause(p, 4);
  std::string answer;
  do {
    SpeakResult(form, result);
    answer = AskPlayAgain(p);
  } while (!IsYesOrNo(answer));

  // The result was spoken either way; a record that cannot be kept is told.
  if (result.isNewRecord && records.writable) {
    entry = {raceTime, p.desktop.TodayShortDate()};
    if (const auto failure = WriteRecords(folder, recordsFile, records.table)) {
      p.desktop.TellProblem("the new record was not saved in " + (folder / recordsFile).string() +
                            ": " + *failure);
    }
  }
  return Answer(answer);
}

}  // namespace velo
