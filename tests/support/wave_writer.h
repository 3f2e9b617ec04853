#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velo::testing {

// The bytes of a plain PCM wave file (44-byte header).
std::string WaveBytes(int sampleRate, int channels, int bits, const std::vector<double>& samples);

// Writes `name` into `folder`: a sine tone, or silence when hertz is 0.
void WriteTone(const std::filesystem::path& folder, const std::string& name, int sampleRate,
               std::int64_t frames, double hertz, double amplitude = 0.5);
// A sound of `frames` frames that starts with a click and is silent after:
// where each play of it begins can be found in what was mixed (ClickOnsets).
void WriteClick(const std::filesystem::path& folder, const std::string& name, int sampleRate,
                std::int64_t frames);
void WriteSilence(const std::filesystem::path& folder, const std::string& name, int sampleRate,
                  std::int64_t frames);

}  // namespace velo::testing
