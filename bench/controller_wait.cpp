// What a plugged-in controller costs a program that waits for a key in its
// window. A controller tells the window system nothing, so while one is
// plugged in the window's desktop reads it every 8 ms instead of waking
// every 50 ms. The window waits for a key (as a menu does after its last
// item) for a while with no controller, then as long with a virtual
// controller of the standard layout plugged in and left alone; the CPU the
// process used in each is printed in per cent of one core. Needs a display
// (bench/run starts Xvfb for the live programs; run this under one too).
//
//   controller_wait [SECONDS]    each half this long (10)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <memory>

#include "bench_support.h"
#include "desktop/open_desktop.h"
#include "desktop/sdl_desktop.h"
#include "support/virtual_pad.h"

namespace {

double WaitingCpu(velo::Desktop& desktop, double seconds) {
  const double cpu = velo::bench::ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
    if (waited.count() >= seconds) return 100 * (velo::bench::ProcessCpuSeconds() - cpu) / waited.count();
    desktop.WaitForInput(seconds - waited.count());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  char name[] = "controller_wait";
  char* arguments[] = {name, nullptr};
  auto desktop = velo::OpenDesktop("controller_wait", 1, arguments);
  if (!desktop || dynamic_cast<velo::SdlDesktop*>(desktop.get()) == nullptr) {
    std::printf("waiting_for_key_window_cpu n/a %%core no window (no display)\n");
    return 0;
  }
  desktop->SetKeyHandler([](const std::string&) {});
  desktop->ShowTitle(" Velo 7 ");
  desktop->Yield();
  velo::bench::PrintFigure("waiting_for_key_window_cpu", WaitingCpu(*desktop, seconds), "%core");
  auto pad = std::make_unique<velo::testing::VirtualPad>();
  desktop->Yield();  // the window takes the controller in
  velo::bench::PrintFigure("waiting_for_key_window_with_controller_cpu",
                           WaitingCpu(*desktop, seconds), "%core");
  return 0;
}
