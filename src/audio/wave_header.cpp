/*
 * Builds the 44 bytes that precede the samples in a PCM wave file, storing each number at its
 * fixed offset with the lowest byte first, whatever the byte order of the machine.
 */
#include "audio/wave_header.h"

#include <cstring>

namespace velo {
namespace {

void Put16(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}
void Put32(std::uint8_t* at, std::uint32_t value) {
  Put16(at, value & 0xFFFF);
  Put16(at + 2, value >> 16);
}

}  // namespace

std::array<std::uint8_t, kPcmWaveHeaderBytes> PcmWaveHeader(int sampleRate, int channels,
                                                            int bitsPerSample,
                                                            std::uint32_t dataBytes) {
  std::array<std::uint8_t, kPcmWaveHeaderBytes> header{};
  std::uint8_t* h = header.data();
  // Bytes for one sample of all channels: 2 channels of 16 bits give 4, and at 44100 Hz the byte
  // rate below is 176400.
  const auto blockAlign = static_cast<std::uint32_t>(channels * bitsPerSample / 8);
  std::memcpy(h, "RIFF", 4);
  // Counts what follows the first 8 bytes: 1000 data bytes give 1036.
  Put32(h + 4, kPcmWaveHeaderBytes - 8 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);  // integer PCM
  Put16(h + 22, static_cast<std::uint32_t>(channels));
  Put32(h + 24, static_cast<std::uint32_t>(sampleRate));
  Put32(h + 28, static_cast<std::uint32_t>(sampleRate) * blockAlign);
  Put16(h + 32, blockAlign);
  Put16(h + 34, static_cast<std::uint32_t>(bitsPerSample));
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes);
  return header;
}

}  // namespace velo
