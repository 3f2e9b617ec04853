// The launcher's check of its 97 sound files, as it runs at start-up: the
// four stretches of VerifySoundFiles on the real sound folder with a real
// mixer, each file loaded afresh and its five figures compared. Warm: the
// files are read once first, so the figure is the check, not the disk.
//
//   sound_verification_bench <game folder>
#include "audio/sound_verification.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "sound/mixer.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: sound_verification_bench <game folder>\n");
    return 2;
  }
  using namespace velo;
  std::size_t files = 0;
  for (int stretch = 1; stretch <= 4; ++stretch)
    files += LauncherVerificationStretch(stretch).size();

  // Each run gets a fresh mixer, as each launcher start does, so every
  // load reads and decodes its file; the page cache is warm after the first.
  auto verifyAll = [&] {
    Mixer mixer(argv[1], Mixer::Stopped());
    bool ok = true;
    for (int stretch = 1; stretch <= 4; ++stretch) {
      ok = VerifySoundFiles(mixer, LauncherVerificationStretch(stretch)) && ok;
    }
    return ok;
  };
  if (!verifyAll()) {
    std::printf("sound_verification_ms n/a ms the sound files differ from the delivered ones\n");
    return 1;
  }
  std::vector<double> runs;
  for (int i = 0; i < 20; ++i) {
    const double start = bench::WallSeconds();
    verifyAll();
    runs.push_back(1000 * (bench::WallSeconds() - start));
  }
  std::sort(runs.begin(), runs.end());
  bench::PrintFigure("sound_verification_files", static_cast<double>(files), "files");
  bench::PrintFigure("sound_verification_ms", runs[runs.size() / 2], "ms");
  bench::PrintFigure("sound_verification_max_ms", runs.back(), "ms");
  return 0;
}
