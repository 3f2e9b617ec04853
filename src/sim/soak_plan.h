#pragma once

#include <string>
#include <vector>

#include "sim/scripted_driver.h"

namespace velo::sim {

using Stunt = ScriptedDriver::Stunt;

// One race of a soak as the player means to run it.
struct PlannedRace {
  // The track's race program.
  std::string program;
  int level = 1;
  int laps = 1;
  Stunt stunt = Stunt::kNone;
  // When in the race the stunt comes, in ticks (see ScriptedDriver).
  int stuntTick = 0;
  // Y at the play-again question: the next race is on the same track.
  // N goes back to the launcher.
  bool raceAgain = false;

  // How the launcher is asked for the track, when this race is the first of
  // a visit to it:
  // the keypad's digit instead of the top row's,
  bool keypad = false;
  // the digit given only once the whole menu has been spoken,
  bool afterWholeMenu = false;
  // and first this many presses of F (more) or S (fewer than zero) in the
  // speech-rate menu, then K.
  int speechRateSteps = 0;
};

// Races in a seeded random order that still covers the game: visits of one
// to three races, the tracks in shuffled rounds of all five, levels and lap
// counts dealt from shuffled decks, and a stunt in half of the races: a
// crash, a spin-out or Escape, a sixth each. The speech rate wanders a few
// steps either side of the default.
std::vector<PlannedRace> MakeSoakPlan(int races, unsigned seed);

// One race of a plan written by hand, asked for from the top row.
PlannedRace PlanRace(const char* program, int level, int laps, Stunt stunt, int stuntTick,
                     bool raceAgain);

}  // namespace velo::sim
