#include "race/race_start.h"

#include <string>

#include "audio/settings.h"
#include "audio/speaker_check.h"
#include "race/key_handler.h"
#include "race/sound_check.h"

namespace velo {
namespace {

// The welcome, the track's name and the difficulty prompt, as a whole again
// until a level from 1 to 3 is given.
int AskDifficulty(RaceForm& f) {
  Playback& p = f.playback;
  for (;;) {
    Pause(p, 1);
    SayUntilKey(p, "wtt");
    Pause(p, 2);
    SayUntilKey(p, std::string(f.track.nameSound));
    Pause(p, 4);
    // A key that cut the welcome or the name short is not the answer.
    p.lastKey.clear();
    SayUntilKey(p, "edl");
    WaitForKey(p);
    const int level = KeyNumber(p.lastKey);
    if (level >= 1 && level <= 3) return level;
  }
}

int AskLaps(RaceForm& f) {
  Playback& p = f.playback;
  for (;;) {
    Pause(p, 4);
    p.lastKey.clear();
    SayUntilKey(p, "ptnoltr");
    WaitForKey(p);
    const int laps = KeyNumber(p.lastKey);
    if (laps >= 1 && laps <= 9) return laps;
  }
}

}  // namespace

void LoadKeptSounds(RaceForm& form) {
  SoundControl& sound = form.playback.sound;
  form.kept.orn = sound.LoadWave("orn.wav");
  form.kept.car2eng = sound.LoadWave("car2eng.wav");
  form.kept.car3eng = sound.LoadWave("car3eng.wav");
  form.playback.spacer = sound.LoadWave("spacer.wav");
}

void StartEngine(RaceForm& form) {
  SoundControl& sound = form.playback.sound;
  form.kept.careng = sound.LoadWave("careng.wav");
  form.kept.skid = sound.LoadWave("skid.wav");
  sound.SetFrequency(form.kept.careng, 11000);
  sound.PlayLooping(form.kept.careng);
}

void PlaceCarAtStart(RaceState& s) {
  s.speed = 0.0;
  s.segmentDistance = 0.0;
  s.lanePosition = 30.0;
  s.gear = 1;
  s.lapNumber = 1;
  for (OpponentCar& car : s.cars) car.laneSide = 0;
}

bool RaceStartUp(RaceForm& form) {
  Playback& p = form.playback;
  RaceState& s = form.state;
  const auto folder = p.desktop.Folder();
  p.desktop.ShowTitle(std::string(form.track.titleLine));
  p.speechRate = ReadSpeechRate(folder);
  LoadKeptSounds(form);
  Pause(p, 5);
  p.speakerOrientation = CheckSpeakers(p, {[&p] { Pause(p, 6); }, [&p] { Pause(p, 4); }});

  s.difficulty = AskDifficulty(form);
  s.lapsToRace = AskLaps(form);

  s.engineFrequency = 11000.0;
  for (OpponentCar& car : s.cars) car.carState = 1;
  s.speedCallHold = 0;
  StartEngine(form);
  form.chance.Seed(p.desktop.Timer());
  Pause(p, 10);
  PlaceCarAtStart(s);

  if (!VerifyRaceSounds(form)) {
    SoundFailureEnding(form);
    return false;
  }
  s.raceStartTime = p.desktop.Timer();
  return true;
}

}  // namespace velo
