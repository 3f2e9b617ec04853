#pragma once

#include <array>
#include <cstdint>

namespace velo {

constexpr int kPcmWaveHeaderBytes = 44;

// The canonical header of a plain PCM wave file: RIFF, a 16-byte "fmt "
// chunk and the "data" chunk's header, nothing else. Written by whatever
// makes wave files of its own (the output recorder, benchmark sounds).
std::array<std::uint8_t, kPcmWaveHeaderBytes> PcmWaveHeader(int sampleRate, int channels,
                                                            int bitsPerSample,
                                                            std::uint32_t dataBytes);

}  // namespace velo
