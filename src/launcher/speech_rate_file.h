#pragma once

#include <filesystem>

namespace velo {

// The launcher owns the speech-rate file: every race program reads it and
// none writes it. A missing file is created with the default rate, and one
// that holds no number is rewritten with it, so the race programs always find
// a number there. Returns the rate the file holds afterwards.
double PrepareSpeechRate(const std::filesystem::path& folder);

// Replaces the file with `rate`; the race programs take it from their next start.
void WriteSpeechRate(const std::filesystem::path& folder, double rate);

}  // namespace velo
