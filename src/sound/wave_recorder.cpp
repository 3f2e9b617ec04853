/*
 * Records float audio to a 16-bit wave file without making the thread that supplies it wait for
 * the disk. Write and NoteBlock put samples and block times into two rings, and a writer thread
 * empties them about every 50 ms. Each drain that finds something appends the samples, then
 * corrects the sizes in the header, so the file stays readable while it grows. Blocks that did not
 * fit are replaced by silence of the same length, which keeps later sound at its right time. Both
 * rings rely on a single producing thread and a single consuming one.
 */
#include "sound/wave_recorder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <system_error>
#include <utility>

#include "desktop/clock.h"
#include "desktop/files.h"
#include "desktop/process.h"
#include "sound/wave_file.h"

namespace velo {
namespace {

constexpr int kBlockAlign = WaveRecorder::kChannels * 2;
// How long the writer may be held up before blocks are dropped: about 80 of its usual wake-ups.
constexpr std::size_t kRingSeconds = 4;
constexpr auto kWriteEvery = std::chrono::milliseconds(50);
// The largest data chunk a RIFF file's 32-bit sizes can describe: six and a
// half hours. Past it the recording stops growing.
constexpr std::uint32_t kMaxDataBytes =
    (0xFFFFFFFFu - (kPcmWaveHeaderBytes - 8)) / kBlockAlign * kBlockAlign;

// Leaves the file position just after the value, so the caller must seek back before appending.
void Put32(std::FILE* file, long at, std::uint32_t value) {
  const std::uint8_t bytes[4] = {
      static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
      static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  std::fseek(file, at, SEEK_SET);
  std::fwrite(bytes, 1, sizeof bytes, file);
}

// The process id keeps apart two runs started within the same second.
std::string RunStamp() {
  const std::tm local = LocalTime(std::time(nullptr));
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return std::string(stamp) + "-" + std::to_string(ProcessId());
}

}  // namespace

std::unique_ptr<WaveRecorder> WaveRecorder::ForRun(const std::filesystem::path& folder,
                                                   const std::string& programName) {
  // Fixed at the first recording of the run and never changed.
  static const std::string run = RunStamp();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // Earlier recordings of this run hold the lower numbers, so the search moves on to the first
  // free one.
  for (int n = 1; n < 10000; ++n) {
    const auto path = folder / (programName + "-" + run + "-" + std::to_string(n) + ".wav");
    if (auto recorder = Create(path)) return recorder;
    if (!std::filesystem::exists(path, error)) break;  // not taken: the folder is not writable
  }
  std::fprintf(stderr, "%s: cannot record the sound to %s\n", programName.c_str(),
               PathText(folder).c_str());
  return nullptr;
}

std::unique_ptr<WaveRecorder> WaveRecorder::Create(const std::filesystem::path& path) {
  std::FILE* file = CreateNewFile(path);
  if (file == nullptr) return nullptr;
  // With a data size of 0 the file is a valid, empty wave from the start; UpdateHeader raises the
  // sizes later.
  const auto header = PcmWaveHeader(kRate, kChannels, 16, 0);
  if (std::fwrite(header.data(), 1, header.size(), file) != header.size() ||
      std::fflush(file) != 0) {
    std::fclose(file);
    return nullptr;
  }
  return std::unique_ptr<WaveRecorder>(new WaveRecorder(file, path));
}

WaveRecorder::WaveRecorder(std::FILE* file, std::filesystem::path path)
    : file_(file), path_(std::move(path)), ring_(kRingSeconds * kRate * kChannels) {
  drained_.resize(kRingSeconds * kRate * kChannels);
  // Started last, because the loop uses drained_ and the ring as soon as it runs.
  writer_ = std::thread([this] { WriterLoop(); });
}

// The flag is set under the lock so that the writer cannot miss it between testing it and going to
// sleep. Joining comes before closing, since the writer drains once more on its way out. Nothing
// may call Write or NoteBlock by then.
WaveRecorder::~WaveRecorder() {
  {
    std::lock_guard guard(wakeLock_);
    stopping_ = true;
  }
  wake_.notify_one();
  writer_.join();
  std::fclose(file_);
  if (blockFile_) std::fclose(blockFile_);
}

void WaveRecorder::Write(const float* stereo, int frames) {
  const auto samples = static_cast<std::size_t>(frames) * kChannels;
  // Dropped frames count as well, because silence will take their place in the file; the total
  // therefore stays a position in the recording.
  framesGiven_ += static_cast<std::uint64_t>(frames);
  if (!ring_.Push(stereo, samples)) {
    lostFrames_.fetch_add(static_cast<std::uint64_t>(frames), std::memory_order_relaxed);
  }
}

void WaveRecorder::NoteBlock(std::uint64_t clockFrame) {
  const auto wall = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
  const std::uint64_t put = blockTimesPut_.load(std::memory_order_relaxed);
  // A writer that has fallen a minute behind loses lines, never frames.
  if (put - blockTimesTaken_.load(std::memory_order_acquire) >= blockTimes_.size()) return;
  // Stores the recording frame at which the next Write will begin. The slot is filled before the
  // release store below publishes it to WriteBlockTimes.
  blockTimes_[put % blockTimes_.size()] = {framesGiven_, clockFrame, wall};
  blockTimesPut_.store(put + 1, std::memory_order_release);
}

void WaveRecorder::WriterLoop() {
  std::unique_lock lock(wakeLock_);
  for (;;) {
    // Returns the value of stopping_, so a timeout gives false and a normal drain. The lock is let
    // go while draining, so the destructor can set the flag without waiting for the disk.
    const bool stop = wake_.wait_for(lock, kWriteEvery, [this] { return stopping_; });
    lock.unlock();
    Drain();
    lock.lock();
    if (stop) return;
  }
}

void WaveRecorder::Drain() {
  // Frames lost before this drain came after what the ring already held, so
  // their silence goes after it.
  const std::uint64_t lost = lostFrames_.exchange(0, std::memory_order_relaxed);
  const std::size_t samples = ring_.Pop(drained_.data(), drained_.size());
  if (samples == 0 && lost == 0) return;
  // Blocks enter the ring whole and drained_ holds whole frames, so the division leaves no half
  // frame behind.
  WriteFrames(drained_.data(), samples / kChannels);
  const std::vector<float> silence(static_cast<std::size_t>(kRate) * kChannels, 0.0f);
  for (std::uint64_t left = lost; left > 0;) {
    // Silence goes out at most one second at a time: a gap of 2.5 s takes three writes of 1, 1 and
    // 0.5 s.
    const auto frames = static_cast<std::size_t>(std::min<std::uint64_t>(left, kRate));
    WriteFrames(silence.data(), frames);
    left -= frames;
  }
  std::fflush(file_);
  UpdateHeader();
  WriteBlockTimes();
}

void WaveRecorder::WriteBlockTimes() {
  const std::uint64_t put = blockTimesPut_.load(std::memory_order_acquire);
  std::uint64_t taken = blockTimesTaken_.load(std::memory_order_relaxed);
  if (taken == put) return;
  // Opened at the first note, so a recording without notes gets no second file. For "a-1.wav" it
  // is "a-1.blocks.txt".
  if (!blockFile_) {
    auto name = path_;
    name.replace_extension(".blocks.txt");
    blockFile_ = OpenFileToWrite(name);
  }
  for (; taken < put; ++taken) {
    const BlockTime& t = blockTimes_[taken % blockTimes_.size()];
    // Notes are consumed even when the file could not be opened; otherwise the ring would fill up
    // and stay full.
    if (blockFile_) {
      std::fprintf(blockFile_, "%llu %llu %lld\n", static_cast<unsigned long long>(t.firstFrame),
                   static_cast<unsigned long long>(t.clockFrame), static_cast<long long>(t.wallNs));
    }
  }
  // Stored after the slots have been read, since it allows NoteBlock to overwrite them.
  blockTimesTaken_.store(taken, std::memory_order_release);
  if (blockFile_) std::fflush(blockFile_);
}

void WaveRecorder::WriteFrames(const float* stereo, std::size_t frames) {
  // dataBytes_ stays at or below the limit, so this cannot wrap; at the limit room is 0 and
  // nothing more is written.
  const std::size_t room = (kMaxDataBytes - dataBytes_) / kBlockAlign;
  frames = std::min(frames, room);
  bytes_.resize(frames * kBlockAlign);
  for (std::size_t i = 0; i < frames * kChannels; ++i) {
    // Clamping comes first because a mix louder than full scale would wrap around in 16 bits. 1.0
    // becomes 32767 and -1.0 becomes -32767.
    const auto value =
        static_cast<std::int16_t>(std::lrint(std::clamp(stereo[i], -1.0f, 1.0f) * 32767.0f));
    bytes_[2 * i] = static_cast<std::uint8_t>(value & 0xFF);
    bytes_[2 * i + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  }
  // Adds the bytes fwrite reports, not those asked for, so a short write does not inflate the
  // header's sizes.
  dataBytes_ += static_cast<std::uint32_t>(std::fwrite(bytes_.data(), 1, bytes_.size(), file_));
}

// The data is flushed before the sizes that cover it, so the header never
// claims more than the file holds.
void WaveRecorder::UpdateHeader() {
  Put32(file_, 4, kPcmWaveHeaderBytes - 8 + dataBytes_);
  Put32(file_, 40, dataBytes_);
  // Back to the end for the next WriteFrames, which would otherwise overwrite the first samples,
  // right after the header.
  std::fseek(file_, 0, SEEK_END);
  std::fflush(file_);
}

}  // namespace velo
