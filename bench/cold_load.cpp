// Sounds loaded from a cold disk while the device plays, as a race's start
// loads and checks its sounds while the engine idles: 20 files the size of
// the game's spoken prompts (1 to 6 s, 44 to 265 KB), written, synced and
// dropped from the page cache, then loaded one after another while a loop
// plays on the real output path. Prints the longest audio callback and the
// late blocks (block_watch.h says when a block is late) while they load.
//
//   cold_load_bench [folder]   the files go to a scratch folder in `folder`
//                              (default: the system's temporary folder),
//                              which must be on a disk: a page cache that
//                              cannot be dropped is reported, not measured
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench_desktop.h"
#include "bench_support.h"
#include "block_watch.h"
#include "sound/device_sound.h"
#include "sound/mixer.h"

namespace {

constexpr int kFiles = 20;
constexpr double kPeriod = 1024.0 / velo::Mixer::kOutputRate;

std::string FileName(int i) {
  return "cold" + std::to_string(i) + ".wav";
}

// A scratch folder of its own beside the benchmark's sounds, removed at the
// end.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::filesystem::path& parent) {
    std::string pattern = (parent / "velo7-cold-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Syncs the file to disk and asks the kernel to drop its cached pages;
// returns how many of its pages are still in memory after that.
long DropFromCache(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return -1;
  ::fsync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  const auto size = static_cast<std::size_t>(::lseek(fd, 0, SEEK_END));
  long resident = 0;
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  if (map != MAP_FAILED) {
    const long page = ::sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> pages((size + static_cast<std::size_t>(page) - 1) /
                                     static_cast<std::size_t>(page));
    if (::mincore(map, size, pages.data()) == 0) {
      for (unsigned char in : pages) resident += in & 1;
    }
    ::munmap(map, size);
  }
  ::close(fd);
  return resident;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velo;
  const std::filesystem::path parent =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
  bench::BenchFolder folder;
  ScratchFolder cold(parent);
  for (int i = 0; i < kFiles; ++i) {
    const int rate = 22050;
    std::vector<double> samples(static_cast<std::size_t>(rate * (1 + i % 6)));
    for (std::size_t s = 0; s < samples.size(); ++s) {
      const double t = static_cast<double>(s) / rate;
      samples[s] = 0.3 * std::sin(2 * std::numbers::pi * (180 + 10 * i) * t);
    }
    bench::WriteMonoWave(cold.Path() / FileName(i), rate, samples);
  }
  long resident = 0;
  for (int i = 0; i < kFiles; ++i) resident += DropFromCache(cold.Path() / FileName(i));
  bench::PrintFigure("cold_load_pages_cached", static_cast<double>(resident), "pages");
  if (resident > 0) {
    std::printf("cold_load_longest_callback n/a ms the page cache of %s could not be dropped\n",
                parent.c_str());
    std::printf("cold_load_late_blocks n/a blocks the page cache of %s could not be dropped\n",
                parent.c_str());
    return 0;
  }

  bench::BenchDesktop desktop(cold.Path());
  bench::BlockWatch watch;
  auto sound = OpenDeviceSound(cold.Path(), "velo7bench", [&desktop, &watch] {
    watch.Asked();
    desktop.Wake();
  });
  watch.WatchMixes(*sound);
  // The engine idling, from the benchmark's own (warm) folder's file copied
  // in: it is loaded before the watch starts.
  std::filesystem::copy_file(folder.Path() / "engine.wav", cold.Path() / "engine.wav");
  const BufferId engine = sound->LoadWave("engine.wav");
  sound->PlayLooping(engine);
  std::this_thread::sleep_for(std::chrono::seconds(1));

  watch.Begin();
  const double start = bench::WallSeconds();
  for (int i = 0; i < kFiles; ++i) sound->LoadWave(FileName(i));
  const double loaded = bench::WallSeconds();
  // The blocks asked for while the last file loaded are mixed by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const bench::BlockFigures figures = bench::JudgeBlocks(watch.Blocks(), kPeriod);
  sound.reset();

  bench::PrintFigure("cold_load_20_files", 1000 * (loaded - start), "ms");
  bench::PrintFigure("cold_load_longest_callback", figures.longestCallbackMs, "ms");
  bench::PrintFigure("cold_load_late_blocks", figures.late, "blocks");
  std::fprintf(stderr, "# cold load: %d blocks watched, longest gap between requests %.1f ms\n",
               figures.blocks, figures.longestGapMs);
  return 0;
}
