#pragma once

#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "sound/sound_control.h"

namespace velo {

// The driving assists a player may switch on; all off is the game as made.
struct AssistSettings {
  bool laneCue = false;    // the engine panned by the car's place on the road
  bool turnCalls = false;  // a spoken call after each turn warning
  bool edgeWarn = false;   // ticks on an edge's side as the car nears it

  bool AnyOn() const { return laneCue || turnCalls || edgeWarn; }
};

// What the assists remember from tick to tick of one race. A race starts
// with none of it: its sound control, and so every buffer, is new.
struct AssistState {
  // The cue sounds, loaded the first time they are played.
  std::map<std::string, BufferId, std::less<>> buffers;

  // The turn call being spoken: the words still to come, the word playing
  // and when the call was made.
  std::deque<std::string_view> callWords;
  BufferId callSpeaking = 0;
  double callMadeAt = 0.0;

  // Ticks since the last edge tick, and whether the car was near an edge
  // in the tick before.
  int ticksSinceEdgeTick = 0;
  bool nearEdge = false;
};

}  // namespace velo
