#pragma once

#include "audio/playback.h"

namespace velo {

// The launcher owns the speech-rate file: every race program reads it and
// none writes it. A missing file is created with the default rate, and one
// that holds no rate (or one below the slowest) is rewritten with it, so the
// race programs always find a rate there; any other rate is taken as it is.
// Returns the rate in force.
double PrepareSpeechRate(Desktop& desktop);

// Replaces the file with `rate`; the race programs take it from their next
// start. A failure is told, and the launcher goes on at that rate.
void WriteSpeechRate(Desktop& desktop, double rate);

// Lets the player slow the speech down (S) or speed it up (F) in steps of
// 500 Hz, hearing each new rate at once, until K; the rate is then written to
// the speech-rate file, changed or not. S works only above 500 and F only
// below 79500, tested before the step, so from the default 11025 the rates
// run from 25 to 79525; a faster rate from the file can only be lowered.
void AdjustSpeechRate(Playback& p);

}  // namespace velo
