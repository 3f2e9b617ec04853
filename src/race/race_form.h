#pragma once

#include <string>

#include "audio/playback.h"
#include "desktop/chance.h"
#include "race/race_state.h"
#include "race/track.h"

namespace velo {

// Set by the key handler at any time and used up by the driving step. They
// belong to the program, not to a race: a press made between races is still
// pending when the next race starts.
struct RaceKeys {
  bool brakePressed = false;
  bool steerLeftPressed = false;
  bool steerRightPressed = false;
  bool upshiftPending = false;
};

// The sounds a race keeps loaded from start-up to the end (the spacer, the
// pause unit, is kept by the playback).
struct KeptBuffers {
  BufferId orn = 0;  // the edge sound
  BufferId car2eng = 0;
  BufferId car3eng = 0;
  BufferId careng = 0;  // the player's engine
  BufferId skid = 0;    // the skid loop
};

// One race of a race program: its sound control's playback, the kept
// buffers, the race state, the program's key flags, chance and the track.
// Built anew for every race.
struct RaceForm {
  RaceForm(Desktop& desktop, SoundControl& sound, const TrackDefinition& t, RaceKeys& k)
      : playback(desktop, sound), track(t), keys(k) {}

  Playback playback;
  const TrackDefinition& track;
  RaceKeys& keys;
  KeptBuffers kept;
  RaceState state;
  Chance chance;
};

// What a race program does once a race is over.
enum class AfterRace { kRaceAgain, kToLauncher, kEnd };

}  // namespace velo
