/*
 * Takes a race from its title to a running clock, filling the form that the race loop then works
 * on. RaceStartUp drives the other functions in a fixed order: the spacer and kept sounds load
 * before anything is spoken, the two answers go into the race state, and then the engine starts.
 * The sound check needs the buffers from both LoadKeptSounds and StartEngine, so it comes after
 * them; a failed check plays the ending and stops the race.
 */
#include "race/race_start.h"

#include <array>
#include <string>

#include "audio/choosing.h"
#include "audio/settings.h"
#include "audio/sound_names.h"
#include "audio/sound_verification.h"
#include "audio/speaker_check.h"
#include "desktop/keys.h"

namespace velo {
namespace {

// The welcome, the track's name and the difficulty prompt, as a whole again
// until a level from 1 to 3 is given.
int AskDifficulty(RaceForm& f) {
  Playback& p = f.playback;
  for (;;) {
    Pause(p, 1);
    SayUntilKey(p, sound::kWelcome);
    Pause(p, 2);
    SayUntilKey(p, f.track.nameSound);
    Pause(p, 4);
    // A key that cut the welcome or the name short is not the answer.
    const int level = DigitAnswer(Ask(p, sound::kChooseLevel, NumberAnswers(1, 3)));
    if (level >= 1 && level <= 3) return level;
  }
}

// An answer outside 1 to 9 repeats only the lap question, not the welcome or the level.
int AskLaps(RaceForm& f) {
  Playback& p = f.playback;
  for (;;) {
    Pause(p, 4);
    const int laps = DigitAnswer(Ask(p, sound::kChooseLaps, NumberAnswers(1, 9)));
    if (laps >= 1 && laps <= 9) return laps;
  }
}

}  // namespace

void LoadKeptSounds(RaceForm& form) {
  SoundControl& sound = form.playback.sound;
  form.kept.orn = sound.LoadWave(sound::WaveFile(sound::kEdge));
  form.kept.car2eng = sound.LoadWave(sound::WaveFile(sound::kCar2Engine));
  form.kept.car3eng = sound.LoadWave(sound::WaveFile(sound::kCar3Engine));
  form.playback.spacer = sound.LoadWave(sound::WaveFile(sound::kSpacer));
}

void StartEngine(RaceForm& form) {
  SoundControl& sound = form.playback.sound;
  form.kept.careng = sound.LoadWave(sound::WaveFile(sound::kEngine));
  form.kept.skid = sound.LoadWave(sound::WaveFile(sound::kSkid));
  sound.SetFrequency(form.kept.careng, SoundInt(kIdleEngineFrequency));
  sound.PlayLooping(form.kept.careng);
}

void PlaceCarAtStart(RaceState& s) {
  s.speed = 0.0;
  s.segmentDistance = 0.0;
  s.lanePosition = kMiddle;
  s.gear = Gear::kLow;
  s.lapNumber = 1;
  for (OpponentCar& car : s.cars) car.laneSide = OpponentCar::Lane::kNone;
}

bool RaceStartUp(RaceForm& form) {
  Playback& p = form.playback;
  RaceState& s = form.state;
  p.desktop.ShowTitle(std::string(form.track.titleLine));
  p.speechRate = ReadSpeechRate(p.desktop.SaveFolder(), p.desktop.Folder());
  LoadKeptSounds(form);
  Pause(p, 5);
  p.speakerOrientation = CheckSpeakers(p, {[&p] { Pause(p, 6); }, [&p] { Pause(p, 4); }});

  s.difficulty = AskDifficulty(form);
  s.lapsToRace = AskLaps(form);

  // Matches the frequency StartEngine gives the engine's buffer, so state and sound begin alike.
  s.engineFrequency = kIdleEngineFrequency;
  for (OpponentCar& car : s.cars) car.carState = OpponentCar::State::kArm;
  s.speedCallHold = 0;
  StartEngine(form);
  // Seeded after both prompts, so the timer reading depends on how long the player took to answer.
  form.chance.Seed(p.desktop.Timer());
  Pause(p, 10);
  PlaceCarAtStart(s);

  if (!VerifyRaceSounds(form)) {
    SoundFailureEnding(form);
    return false;
  }
  // Read last, so the prompts and the sound check do not count towards the race time.
  s.raceStartTime = p.desktop.Timer();
  return true;
}

bool VerifyRaceSounds(RaceForm& form) {
  const KeptBuffers& k = form.kept;
  return VerifySoundFiles(
      form.playback.sound,
      RaceVerificationList({form.playback.spacer, k.careng, k.car2eng, k.car3eng, k.orn, k.skid}));
}

void SoundFailureEnding(RaceForm& form) {
  Playback& p = form.playback;
  // At start-up the engine is already looping and would otherwise play on under the message.
  p.sound.StopAll();
  PlayWait(p, sound::kSoundFilesDamaged);
  WaitSeconds(p, 2.0);
  PlayWait(p, sound::kGoodbye);
}

}  // namespace velo
