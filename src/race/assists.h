#pragma once

#include <string_view>
#include <vector>

#include "audio/playback.h"
#include "race/race_form.h"
#include "race/track.h"

namespace velo {

// The assists' sounds: the words of a turn call and the edge tick.
namespace sound {
inline constexpr std::string_view kCallLeft = "tcleft";
inline constexpr std::string_view kCallRight = "tcright";
inline constexpr std::string_view kCallGentle = "tcgentle";
inline constexpr std::string_view kCallTurn = "tcturn";
inline constexpr std::string_view kCallSharp = "tcsharp";
inline constexpr std::string_view kCallLong = "tclong";
inline constexpr std::string_view kCallThenLeft = "tcthenl";
inline constexpr std::string_view kCallThenRight = "tcthenr";
inline constexpr std::string_view kEdgeTick = "edgetick";
}  // namespace sound

enum class Assist { kLaneCue, kTurnCalls, kEdgeWarn };

// The lane cue's pan of the player's engine at a place on the road: the
// level difference of an equal-power (sine) pan across the road, centred at
// the middle and wholly on an edge's side from that edge outwards, in the
// sound control's hundredths of a decibel. Swapped speakers mirror it.
int LaneCuePan(double lanePosition, SpeakerOrientation speakerOrientation);

// How sharp a turn is against what steering holds: a tap every tick takes
// back one unit of drift a tick, a held key two.
enum class TurnGrade { kGentle, kTurn, kSharp };
TurnGrade GradeOfTurn(double drift);

// The words of the call for the turn that follows course segment
// `warningSegment` (from 1), at `speed`: its side, its grade, "long" when it
// lasts more than 5 s at that speed, and the side of the next turn when that
// one comes within 2 s of this one's end. Empty when no turn follows.
std::vector<std::string_view> TurnCallWords(const Course& course, int warningSegment, double speed);

// Pause units between edge ticks at a place on the road: 1 within a unit of
// an edge, one more for every further unit, 4 at most; 0 where no tick
// sounds (4 units or more inside, or on an edge, where its rumble is heard).
int EdgeTickPeriod(double lanePosition);

// Runs the assists switched on in `form.assists`, once a race tick has
// driven and sounded its turn warning (`warning` is the warning's buffer
// when one sounded in this tick, else 0). Plays cues only; never changes
// the race. With every assist off it makes no call at all.
void AssistsAfterTick(RaceForm& form, BufferId warning);

// A short demonstration of one assist, for the moment it is switched on:
// the engine sliding from the middle to the left edge, over to the right
// edge and back; a turn call ("right", "sharp", "then left"); or the edge
// ticks closing in on the left edge and then on the right one. Waits on the
// timer, so it needs no pause unit, and returns when done.
void PreviewAssist(Playback& playback, Assist which);

}  // namespace velo
