#pragma once

#include <filesystem>

#include "audio/playback.h"

namespace velo {

// The launcher owns the speech-rate file: every race program reads it and
// none writes it. A missing file is created with the default rate, and one
// that holds no number is rewritten with it, so the race programs always find
// a number there. Returns the rate the file holds afterwards.
double PrepareSpeechRate(const std::filesystem::path& folder);

// Replaces the file with `rate`; the race programs take it from their next start.
void WriteSpeechRate(const std::filesystem::path& folder, double rate);

// Lets the player slow the speech down (S) or speed it up (F) in steps of
// 500 Hz, hearing each new rate at once, until K; the rate is then written to
// the speech-rate file, changed or not. S works only above 500 and F only
// below 79500, tested before the step, so from the default 11025 the rates
// run from 25 to 79525.
void AdjustSpeechRate(Playback& p);

}  // namespace velo
