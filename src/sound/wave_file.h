#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace velo {

// A decoded sound file: immutable once loaded, shared by every buffer that
// plays it.
struct WaveData {
  int sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;
  std::int64_t frames = 0;
  std::int64_t dataBytes = 0;
  std::int64_t durationMs = 0;
  // Interleaved samples scaled to [-1, 1).
  std::vector<float> samples;
  // True when every sample is zero, so the mixer can skip it (the pause unit).
  bool silent = true;
};

// Parses a RIFF WAVE file holding 8- or 16-bit PCM, mono or stereo, at any
// sample rate. Every header value is checked before use; anything else
// (truncated, compressed, absurd sizes) gives null.
std::unique_ptr<WaveData> ParseWave(std::span<const std::uint8_t> bytes);

// Reads and parses a file; null when it is missing, unreadable or malformed.
std::unique_ptr<WaveData> LoadWaveFile(const std::filesystem::path& path);

constexpr int kPcmWaveHeaderBytes = 44;

// The canonical header of a plain PCM wave file: RIFF, a 16-byte "fmt "
// chunk and the "data" chunk's header, nothing else. Written by whatever
// makes wave files of its own (the output recorder, benchmark sounds).
std::array<std::uint8_t, kPcmWaveHeaderBytes> PcmWaveHeader(int sampleRate, int channels,
                                                            int bitsPerSample,
                                                            std::uint32_t dataBytes);

}  // namespace velo
