/*
 * Converts between RIFF WAVE bytes and samples in memory. LoadWaveFile reads a whole file into a
 * buffer and hands it to ParseWave, which walks the chunks, checks the format and scales the
 * samples to floats. PcmWaveHeader goes the other way and builds just the 44 bytes that precede
 * PCM data. Numbers are assembled and split byte by byte, so the host's byte order does not
 * matter.
 */
#include "sound/wave_file.h"

#include <cstring>
#include <fstream>
#include <string>

namespace velo {
namespace {

// Sound files of the game are a few seconds long; this bound keeps a damaged
// or hostile header from asking for gigabytes.
constexpr std::uint64_t kMaxDataBytes = 256ull * 1024 * 1024;
constexpr std::uint32_t kMaxSampleRate = 1'000'000;

// The bytes are widened to unsigned before shifting; left as int, a top byte of 0x80 or more would
// be shifted into the sign bit.
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
bool Tag(const std::uint8_t* p, const char* tag) {
  return std::memcmp(p, tag, 4) == 0;
}

void Put16(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}
void Put32(std::uint8_t* at, std::uint32_t value) {
  Put16(at, value & 0xFFFF);
  Put16(at + 2, value >> 16);
}

// The GUID tail shared by every WAVE_FORMAT_EXTENSIBLE sub-format.
constexpr std::uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

}  // namespace

// Stops at the first "data" chunk, which must come after a "fmt " chunk because the sample layout
// is needed to decode it. Chunks with other tags are skipped, and a file that runs out before any
// data gives null. An empty data chunk is valid and gives zero frames.
std::unique_ptr<WaveData> ParseWave(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12 || !Tag(bytes.data(), "RIFF") || !Tag(bytes.data() + 8, "WAVE")) {
    return nullptr;
  }
  bool haveFormat = false;
  std::uint16_t channels = 0, bits = 0, blockAlign = 0;
  std::uint32_t rate = 0;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + at;
    const std::uint64_t size = Le32(chunk + 4);
    const std::size_t body = at + 8;
    // The loop condition guarantees that body is at most bytes.size(), so this subtraction cannot
    // wrap.
    if (size > bytes.size() - body) return nullptr;  // chunk runs past the file's end
    if (Tag(chunk, "fmt ")) {
      if (size < 16) return nullptr;
      const std::uint8_t* f = bytes.data() + body;
      std::uint16_t format = Le16(f);
      channels = Le16(f + 2);
      rate = Le32(f + 4);
      blockAlign = Le16(f + 12);
      bits = Le16(f + 14);
      // The extensible format keeps its real format code in the first two bytes of the sub-format
      // GUID, at offset 24. The other 14 bytes fill offsets 26 to 39, hence the minimum of 40.
      if (format == 0xFFFE) {
        if (size < 40) return nullptr;
        if (std::memcmp(f + 26, kGuidTail, sizeof kGuidTail) != 0) return nullptr;
        format = Le16(f + 24);
      }
      if (format != 1) return nullptr;
      if (channels != 1 && channels != 2) return nullptr;
      if (bits != 8 && bits != 16) return nullptr;
      if (rate == 0 || rate > kMaxSampleRate) return nullptr;
      // For 16-bit stereo this must be 2 * 16 / 8 = 4. With channels and bits already checked it
      // cannot be zero, so the division by blockAlign further down is sound.
      if (blockAlign != channels * bits / 8) return nullptr;
      haveFormat = true;
    } else if (Tag(chunk, "data")) {
      if (!haveFormat || size > kMaxDataBytes) return nullptr;
      auto wave = std::make_unique<WaveData>();
      wave->sampleRate = static_cast<int>(rate);
      wave->channels = channels;
      wave->bitsPerSample = bits;
      wave->dataBytes = static_cast<std::int64_t>(size);
      // An incomplete last frame is dropped: 10 bytes at 4 per frame give 2 frames, while
      // dataBytes still says 10.
      wave->frames = static_cast<std::int64_t>(size / blockAlign);
      wave->durationMs = wave->frames * 1000 / wave->sampleRate;
      const std::size_t count = static_cast<std::size_t>(wave->frames) * channels;
      wave->samples.resize(count);
      const std::uint8_t* data = bytes.data() + body;
      for (std::size_t i = 0; i < count; ++i) {
        // 8-bit samples are unsigned around 128, so 0 becomes -1.0 and 255 becomes 127/128. 16-bit
        // samples are signed, and -32768 becomes -1.0.
        const float value = bits == 8 ? (static_cast<int>(data[i]) - 128) / 128.0f
                                      : static_cast<std::int16_t>(Le16(data + 2 * i)) / 32768.0f;
        wave->samples[i] = value;
        if (value != 0.0f) wave->silent = false;
      }
      return wave;
    }
    // Chunks are padded to an even length that their size field leaves out: a 5-byte body advances
    // by 6. If the pad byte is missing at the file's end, the loop condition simply ends the walk.
    at = body + static_cast<std::size_t>(size) + (size & 1);
  }
  return nullptr;
}

std::unique_ptr<WaveData> LoadWaveFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return nullptr;
  const std::streamoff size = in.tellg();
  // The extra 4096 bytes leave room for headers and small chunks around the largest data allowed.
  // A failed tellg gives -1 and is caught here too.
  if (size <= 0 || static_cast<std::uint64_t>(size) > kMaxDataBytes + 4096) return nullptr;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return nullptr;
  return ParseWave(bytes);
}

std::array<std::uint8_t, kPcmWaveHeaderBytes> PcmWaveHeader(int sampleRate, int channels,
                                                            int bitsPerSample,
                                                            std::uint32_t dataBytes) {
  std::array<std::uint8_t, kPcmWaveHeaderBytes> header{};
  std::uint8_t* h = header.data();
  const auto blockAlign = static_cast<std::uint32_t>(channels * bitsPerSample / 8);
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own 8-byte tag and size, so it is 36 plus the data. The caller
  // must keep dataBytes low enough for that sum to fit in 32 bits.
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
