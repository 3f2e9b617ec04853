#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "audio/playback.h"
#include "sim/sim_desktop.h"
#include "sim/traced_sound_control.h"
#include "sound/sound_control.h"

namespace velo {

// A simulated player who drives by ear. It listens to what the race plays
// (through the trace of the sound control) and presses keys on the simulated
// desktop at the start of every race tick:
//  - up once, when the callout "one hundred" is first heard in low gear;
//  - away from the edge sound's side while it is heard;
//  - towards the middle when its lane report (C, pressed every tick) says
//    it has strayed, and towards the side of the last turn warning, every
//    other tick, from the warning until the turn's end.
// It starts with the race clock (after the engine's idling at start-up) and
// stops at the finish sound or the play-again question; it lets go of the
// keys while the car crashes, until the engine runs again.
//
// Besides racing, it can be told to misbehave in a race, the way players do.
class ScriptedDriver {
 public:
  enum class Stunt {
    kNone,
    // Holds the left arrow down, deaf to the edge, until the car crashes.
    kCrash,
    // Shifts down and up again in one tick after its own up-shift, before
    // the callout of 200: the second up-shift spins the car out.
    kSpinOut,
    // Leaves the race with Escape, pressed every tick until it is left.
    kEscape,
  };

  ScriptedDriver(SimDesktop& desktop, SoundTrace& trace,
                 SpeakerOrientation speakerOrientation = SpeakerOrientation::kAsExpected);

  // Puts the driver on the desktop's yield hook.
  void Attach();
  // The stunt of the next race not yet planned, in race order: `atTick`
  // ticks into the race (for a spin-out, ticks after the driver's up-shift).
  // Races beyond the plan are raced without one.
  void PlanStunt(Stunt stunt, int atTick);
  // Hears what it has not heard yet and empties the trace (freeing its
  // memory), so that a long session keeps only the current race's calls.
  void ClearTrace();

  int RacesStarted() const { return races_; }

 private:
  enum class Phase { kOff, kWaitingForEngine, kIdling, kRacing };

  void OnYield();
  void Listen(const SoundCall& call);
  void Drive();
  // Presses the stunt's keys when it is due; false when the tick is the
  // driver's own.
  bool DoStunt(double now);
  // +1 right, -1 left, as heard: the pan corrected for swapped speakers.
  int SideOfPan(std::int64_t pan) const;

  SimDesktop& desktop_;
  SoundTrace& trace_;
  SpeakerOrientation orientation_;
  std::size_t heard_ = 0;
  std::map<BufferId, std::string> loaded_;

  Phase phase_ = Phase::kOff;
  int idlePausesLeft_ = 0;
  bool engineRunning_ = false;
  bool tickDue_ = false;
  bool shifted_ = false;
  bool heardHundred_ = false;
  bool heardTwoHundred_ = false;
  bool onEdge_ = false;
  int edgeSide_ = 0;
  int turnSide_ = 0;
  int lane_ = 5;
  int ticks_ = 0;
  int races_ = 0;

  struct PlannedStunt {
    Stunt stunt = Stunt::kNone;
    int atTick = 0;
  };
  std::deque<PlannedStunt> plannedStunts_;
  PlannedStunt stunt_;
  int raceTicks_ = 0;
  int ticksSinceShift_ = 0;
  bool crashing_ = false;
};

}  // namespace velo
