#pragma once

#include "audio/playback.h"

namespace velo {

// The farewell before the launcher ends: a title jingle, "thankyou", "velo7",
// "xtv" and "expro" with short pauses between them. A key cuts the sound
// that is playing, never the sequence.
void SayGoodbye(Playback& p);

}  // namespace velo
