#pragma once

#include <string>
#include <string_view>

#include "desktop/desktop.h"
#include "sound/sound_control.h"

namespace velo {

constexpr double kDefaultSpeechRate = 11025.0;

// How the player's speakers stand, as the speaker file holds it.
enum class SpeakerOrientation { kAsExpected = 1, kSwapped = 2 };

// The side a sound is panned to.
enum class Side { kLeft, kRight };

// The form-level values every program's playback goes through: where keys
// land, the speech rate, the speaker orientation and the pause unit's buffer.
struct Playback {
  Playback(Desktop& d, SoundControl& s) : desktop(d), sound(s) {}

  Desktop& desktop;
  SoundControl& sound;
  // Decimal key code of the last key pressed, "" when none is pending. Holds
  // one key: a later key overwrites an unconsumed one.
  std::string lastKey;
  double speechRate = kDefaultSpeechRate;
  SpeakerOrientation speakerOrientation = SpeakerOrientation::kAsExpected;
  // The pause unit: one full play of a tenth of a second of silence.
  BufferId spacer = 0;
};

// Every wait below polls: yield to the event queue once, then ask again.
// Waits for the end of a sound sleep until the end the sound control gives
// and then ask again; waits that only a key or the timer can end let the
// desktop sleep until input comes or the time is up. Sound names come
// without ".wav".

// n pause units, each a complete play of the spacer. Keys are recorded, not used.
void Pause(Playback& p, int n);
// Waits s seconds on the timer (a wait across midnight still ends on time).
void WaitSeconds(Playback& p, double seconds);
// Yields until a key is pending.
void WaitForKey(Playback& p);

// Starts a sound at its own rate and returns at once.
BufferId PlaySound(Playback& p, std::string_view name);
// Starts a sound at the speech rate and returns at once.
BufferId Say(Playback& p, std::string_view name);
// Plays a sound to its end; keys are recorded but do not cut it short.
void PlayWait(Playback& p, std::string_view name);
void SayWait(Playback& p, std::string_view name);
// Clears lastKey, plays, and stops the sound at the first key; the key stays
// pending so the caller learns whether and by which key it was cut short.
void PlayUntilKey(Playback& p, std::string_view name);
void SayUntilKey(Playback& p, std::string_view name);
// Says a question (a key cuts it short) and waits for the key that answers
// it; a key pressed before the question is not taken. Returns that key.
const std::string& Ask(Playback& p, std::string_view question);
// Starts a sound hard to one side and returns. The side is the one the
// player hears it from: with swapped speakers it is sent to the other
// channel (the course's turn warnings).
BufferId PlayPanned(Playback& p, std::string_view name, Side side);
// Plays hard to one channel until a key or its end, ignoring the speaker
// orientation: only the speaker check uses it, to test the raw channels.
void PlayPannedUntilKey(Playback& p, std::string_view name, Side side);

}  // namespace velo
