#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sound/sample_ring.h"

namespace velo {

// Writes the mixed output to a wave file while it plays: 44100 Hz stereo,
// 16-bit PCM, which every player and our own wave reader read, at half the
// size of floating point, and clipped at full scale as a listener hears it.
//
// The mixing thread only copies each block into a ring; a writer thread of
// the recorder's own empties it every 50 ms, and after every write it brings
// the header's sizes up to what is on disk, so a program that is killed
// still leaves a file that plays up to its last moments. Should the writer
// fall more than four seconds behind, what is lost is written as silence, so
// the recording keeps its length and what follows stays in time.
//
// When the device tells when it took each block (NoteBlock), those moments
// go to a text file beside the recording, <name>.blocks.txt, one line a
// block: its first frame in the recording, the program's audio clock at that
// moment (the frame a sound started then begins at) and the wall clock in
// nanoseconds since 1970. With them a recording can be laid against things
// that happened outside the program, such as a key pressed at a known time.
class WaveRecorder {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;

  // Creates `path` (never replacing a file that is there) and starts its
  // writer. Null when it cannot be created.
  static std::unique_ptr<WaveRecorder> Create(const std::filesystem::path& path);
  // A recording of one sound control's output in `folder` (made if
  // missing), named <program>-<date>-<time>-<pid>-<n>.wav. The date, time
  // and process id name the program run, the same for every sound control
  // it makes; n counts those controls (a program makes a fresh one for
  // every race). Each control gets a file of its own rather than appending
  // to one, so no state is shared between them, the old one may still be
  // closing when the new one opens, and every file is complete in itself;
  // they sort in the order they were played. Null, with a line on standard
  // error, when the folder cannot be written.
  static std::unique_ptr<WaveRecorder> ForRun(const std::filesystem::path& folder,
                                              const std::string& programName);
  // Writes out what is queued and closes the file.
  ~WaveRecorder();
  WaveRecorder(const WaveRecorder&) = delete;
  WaveRecorder& operator=(const WaveRecorder&) = delete;

  // From the mixing thread: never blocks, never allocates.
  void Write(const float* stereo, int frames);
  // From the mixing thread, just before the Write of a block the device has
  // asked for: the program's clock when it asked. Never blocks.
  void NoteBlock(std::uint64_t clockFrame);

  const std::filesystem::path& Path() const { return path_; }

 private:
  WaveRecorder(std::FILE* file, std::filesystem::path path);
  void WriterLoop();
  void Drain();
  void WriteFrames(const float* stereo, std::size_t frames);
  void UpdateHeader();
  void WriteBlockTimes();

  struct BlockTime {
    std::uint64_t firstFrame;
    std::uint64_t clockFrame;
    std::int64_t wallNs;
  };

  std::FILE* file_;
  std::filesystem::path path_;
  SampleRing ring_;
  std::atomic<std::uint64_t> lostFrames_{0};
  // Frames given to Write so far; the mixing thread's own.
  std::uint64_t framesGiven_ = 0;
  // Block times from the mixing thread to the writer: a ring of its own
  // with one writer and one reader, a minute of blocks deep.
  std::array<BlockTime, 2048> blockTimes_{};
  std::atomic<std::uint64_t> blockTimesPut_{0};
  std::atomic<std::uint64_t> blockTimesTaken_{0};
  std::FILE* blockFile_ = nullptr;
  std::uint32_t dataBytes_ = 0;
  std::vector<float> drained_;
  std::vector<std::uint8_t> bytes_;
  std::mutex wakeLock_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace velo
