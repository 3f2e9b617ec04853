// The output path alone, from key to sound: a real window on the display
// (the live desktop) and the real sound control on the audio device, and a
// main loop that starts a short loud click the moment a key comes, waiting
// in Yield between keys as a race does between its ticks. Nothing else ever
// sounds, so in the recording (VELO7_RECORD) each click is the first
// non-zero frame after its key; click_latency reads the figures off it.
//
//   key_click <ready file> <clicks>
//
// The ready file is made once the window is up and the device runs, so keys
// pressed after it are not lost to a window still being mapped. The program
// ends after <clicks> clicks, after two minutes, or on SIGTERM.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "audio/playback.h"
#include "bench_support.h"
#include "desktop/open_desktop.h"
#include "sound/device_sound.h"

namespace {

// Keeps the window's focus and first paint out of the first key's way.
constexpr double kSettleSeconds = 0.5;
constexpr double kLongestRunSeconds = 120.0;
// The last click has to be taken by the device before the program ends.
constexpr double kAfterLastClickSeconds = 0.3;

void YieldFor(velo::Desktop& desktop, double seconds) {
  const double until = velo::bench::WallSeconds() + seconds;
  while (velo::bench::WallSeconds() < until) desktop.Yield();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velo;
  if (argc < 3) {
    std::fprintf(stderr, "usage: key_click <ready file> <clicks>\n");
    return 2;
  }
  std::setlocale(LC_ALL, "C");
  const std::string readyFile = argv[1];
  const int clicks = std::atoi(argv[2]);
  if (std::getenv("VELO7_RECORD") == nullptr) {
    std::fprintf(stderr, "key_click: VELO7_RECORD names no folder; nothing will be recorded\n");
  }
  auto desktop = OpenDesktop("key_click", argc, argv);
  if (!desktop) return 2;
  bench::BenchFolder folder;
  int keys = 0;
  int played = 0;
  try {
    auto sound = OpenDeviceSound(folder.Path(), "key_click", [&desktop] { desktop->Wake(); });
    Playback p{*desktop, *sound};
    desktop->ShowTitle("Velo 7 key click benchmark");
    // As the race does: the handler only notes the key; the loop acts on it
    // after Yield returns.
    desktop->SetKeyHandler([&p, &keys](const std::string& key) {
      p.lastKey = key;
      ++keys;
    });
    sound->LoadWave("click.wav");  // read from disk now, not at the first key
    YieldFor(*desktop, kSettleSeconds);
    std::ofstream(readyFile) << "ready\n";
    const double until = bench::WallSeconds() + kLongestRunSeconds;
    while (played < clicks && bench::WallSeconds() < until) {
      desktop->Yield();
      if (p.lastKey.empty()) continue;
      p.lastKey.clear();
      PlaySound(p, "click");
      ++played;
    }
    YieldFor(*desktop, kAfterLastClickSeconds);
    desktop->SetKeyHandler({});
  } catch (const ProgramEnd&) {
    desktop->SetKeyHandler({});
  }
  std::fprintf(stderr, "# key_click: %d keys came, %d clicks played\n", keys, played);
  return played == clicks ? 0 : 1;
}
