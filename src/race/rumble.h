#pragma once

namespace velo {

class Desktop;
struct RaceForm;

// The player's choice of rumble on a game controller: off unless switched
// on; strength 0 to 10, 10 full.
struct RumbleSettings {
  bool on = false;
  int strength = 10;
};

// What the race is rumbling for at the moment, each from 0 to 1 before the
// player's strength: the edge on the low-frequency motor, hard steering on
// the high-frequency one.
struct RumbleFeel {
  double edge = 0.0;
  double skid = 0.0;
  bool running = false;  // a rumble was sent that has not been stopped
};

// How hard the edge rumbles, 0 to 1, at a lane position: nothing inside the
// road; on an edge it follows the edge sound's law, from a low rumble at the
// edge to full at the crash line, and stays full beyond it.
double EdgeRumble(double lanePosition);

// The calls the race makes where a cue already sounds: each driving step's
// track-edge test, its steering (hard steering, the skid loop) and the
// spin-out, and the crash. With rumble off none of them reaches the
// desktop.
void FeelEdge(RaceForm& form);
void FeelSkid(RaceForm& form, bool skidding);
void FeelSpinOut(RaceForm& form);
void FeelCrash(RaceForm& form);

// The crash's rumble at a strength (0 to 10): felt at a crash, and in the
// options menu after switching rumble on or choosing a strength.
void CrashRumble(Desktop& desktop, int strength);

}  // namespace velo
