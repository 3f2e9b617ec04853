/*
 * Builds small PCM wave files in memory and puts them into a test's folder. WriteTone and
 * WriteClick compute samples as doubles from -1 to 1, WaveBytes turns them into a header and
 * integer samples, and WriteWaveFile stores the result. The sounds written to disk are mono,
 * 16-bit.
 */
#include "support/wave_writer.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <system_error>

namespace velo::testing {
namespace {

void Put16(std::string& out, int value) {
  // Low byte first, as RIFF wants; masking keeps a negative sample's two's complement bits.
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
void Put32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string WaveBytes(int sampleRate, int channels, int bits, const std::vector<double>& samples) {
  // `samples` counts values over all channels, interleaved, so the channel count does not enter
  // here. `bits` must be 8 or 16.
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * (bits / 8));
  std::string out = "RIFF";
  // The size leaves out the first 8 bytes of the 44-byte header: 100 samples of 16 bits give 200
  // data bytes, 236 here and a 244-byte file.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, channels);
  Put32(out, static_cast<std::uint32_t>(sampleRate));
  Put32(out, static_cast<std::uint32_t>(sampleRate * channels * bits / 8));
  Put16(out, channels * bits / 8);
  Put16(out, bits);
  out += "data";
  Put32(out, dataBytes);
  for (double s : samples) {
    if (bits == 8) {
      // 8-bit wave samples are unsigned around 128: -1 becomes 1, 0 becomes 128, 1 becomes 255.
      out.push_back(static_cast<char>(std::lround(128 + s * 127)));
    } else {
      Put16(out, static_cast<int>(std::lround(s * 32767)));
    }
  }
  return out;
}

namespace {

// A rig's folder holds links to the delivered sounds: a test's own sound of
// the same name takes the link's place rather than writing through it into
// the sounds the game is delivered with.
void WriteWaveFile(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

void WriteTone(const std::filesystem::path& folder, const std::string& name, int sampleRate,
               std::int64_t frames, double hertz, double amplitude) {
  std::vector<double> samples(static_cast<std::size_t>(frames));
  for (std::int64_t i = 0; i < frames; ++i) {
    samples[static_cast<std::size_t>(i)] =
        amplitude * std::sin(2 * std::numbers::pi * hertz * static_cast<double>(i) / sampleRate);
  }
  WriteWaveFile(folder / name, WaveBytes(sampleRate, 1, 16, samples));
}

void WriteClick(const std::filesystem::path& folder, const std::string& name, int sampleRate,
                std::int64_t frames) {
  std::vector<double> samples(static_cast<std::size_t>(frames), 0.0);
  // With zero frames there is no first sample to set, and the file is a bare header.
  if (!samples.empty()) samples[0] = 0.9;
  WriteWaveFile(folder / name, WaveBytes(sampleRate, 1, 16, samples));
}

void WriteSilence(const std::filesystem::path& folder, const std::string& name, int sampleRate,
                  std::int64_t frames) {
  // At 0 hertz the sine's argument stays 0, so every sample is 0 whatever the amplitude.
  WriteTone(folder, name, sampleRate, frames, 0.0);
}

}  // namespace velo::testing
