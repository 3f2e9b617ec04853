#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/sim_desktop.h"
#include "sim/traced_sound_control.h"

namespace velo {

// What one race was like for the driver.
struct EarDriverTally {
  bool finished = false;
  double raceSeconds = 0.0;  // the race clock: the first tick to the fanfare
  int ticks = 0;             // driving steps
  int edgeTicks = 0;         // driving steps that ended on an edge (its rumble heard)
  int crashes = 0;
};

// A simulated player who knows nothing but what the race lets a player hear:
// the engine's place between the speakers, the turn warnings and the calls
// after them, the edge's ticks and rumble, the end-of-turn chime and the
// speed callouts. It never looks at the course or the car. With the assists
// off it has the warnings and the rumble only: it leans into a warned turn
// at a steady rate until the chime and steers off an edge it hears. Each
// assist it hears replaces guesswork: the engine's pan tells where the car
// is (it steers that back to the middle), a call tells how hard to lean,
// the edge's ticks tell it to steer away before the rumble. Whatever it
// hears, it steers clear of an opponent's engine that is close and near the
// middle of the stereo image.
// It races one race (up once at "one hundred", never brakes) from the race
// clock's start to the fanfare, with no key but the arrows.
class EarDriver {
 public:
  EarDriver(SimDesktop& desktop, SoundTrace& trace);

  void Attach();
  const EarDriverTally& Tally() const { return tally_; }

 private:
  enum class Phase { kOff, kWaitingForEngine, kIdling, kRacing, kDone };
  enum class Grade { kUnknown, kGentle, kTurn, kSharp };

  void OnYield();
  void Listen(const SoundCall& call);
  void Drive();
  // +1 right, -1 left, 0 none: the steering of this tick.
  int Decide();
  int LeanFromGrade();

  SimDesktop& desktop_;
  SoundTrace& trace_;
  std::size_t heard_ = 0;
  EarDriverTally tally_;

  Phase phase_ = Phase::kOff;
  int idlePausesLeft_ = 0;
  bool engineRunning_ = false;
  bool tickDue_ = false;
  bool heardHundred_ = false;
  bool shifted_ = false;
  double raceStart_ = 0.0;

  // The rumble of the edge.
  bool onEdge_ = false;
  int edgeSide_ = 0;
  // The latest turn warned, until its chime: side and, when called, grade.
  int turnSide_ = 0;
  Grade grade_ = Grade::kUnknown;
  int turnTicks_ = 0;
  // The engine's pan, read as a place on the road.
  bool laneKnown_ = false;
  double lane_ = 30.0;
  double laneBefore_ = 30.0;
  double drift_ = 0.0;
  // The edge's ticks: their side and when the last two came.
  int tickSide_ = 0;
  double lastEdgeTick_ = -1.0;
  double edgeTickGap_ = 1.0;
  // The opponents' engines: how loud (close) and to which side, by car.
  struct Opponent {
    std::int64_t volume = -9999;
    std::int64_t pan = 0;
    bool heard = false;
  };
  Opponent opponents_[2];
  // What this driver pressed in the tick before, as the car steers by it.
  int steeredBefore_ = 0;
  int stepBefore_ = 0;
};

}  // namespace velo
