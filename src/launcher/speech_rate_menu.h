#pragma once

#include "audio/playback.h"

namespace velo {

// Lets the player slow the speech down (S) or speed it up (F) in steps of
// 500 Hz, hearing each new rate at once, until K; the rate is then written to
// the speech-rate file, changed or not. S works only above 500 and F only
// below 79500, tested before the step, so from the default 11025 the rates
// run from 25 to 79525.
void AdjustSpeechRate(Playback& p);

}  // namespace velo
