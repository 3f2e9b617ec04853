// Memory while the same prompt is loaded again and again, as every spoken
// word is: each load is a new buffer, the decoded sound is shared, so the
// resident set should barely move.
#include "bench_support.h"
#include "sound/mixer.h"

int main() {
  using namespace velo;
  bench::BenchFolder folder;
  Mixer mixer(folder.Path(), Mixer::Stopped());
  bench::PrintFigure("rss_after_0_loads", static_cast<double>(bench::ResidentKiB()), "KiB");
  auto say = [&mixer] {
    const BufferId id = mixer.LoadWave("prompt.wav");
    mixer.SetFrequency(id, 11025);
    mixer.PlayOnce(id);
  };
  // The first load decodes the file; every later one shares it.
  say();
  bench::PrintFigure("rss_after_1_load", static_cast<double>(bench::ResidentKiB()), "KiB");
  for (int i = 1; i < 10'000; ++i) say();
  bench::PrintFigure("rss_after_10000_loads", static_cast<double>(bench::ResidentKiB()), "KiB");
  return 0;
}
