#pragma once

#include <vector>

#include "sim/traced_sound_control.h"

namespace velo::sim {

// The races of one program run as a player heard them.
struct RaceTally {
  // The engine started after the number of laps was given.
  int started = 0;
  // Ended with the fanfare.
  int finished = 0;
  // Reached the play-again question without the fanfare: left with Escape.
  int abandoned = 0;
  // Crash sequences other than those that end a spin-out.
  int crashes = 0;
  // The skid and the sweep of the edge sound from one side to the middle,
  // straight into a crash.
  int spinOuts = 0;

  RaceTally& operator+=(const RaceTally& more);
};

// The races in a stretch of calls; a race counts where its engine starts,
// so the stretch should hold whole races (a race program's sound control
// lives for one race).
RaceTally TallyRaces(const std::vector<SoundCall>& calls);

}  // namespace velo::sim
