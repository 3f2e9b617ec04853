/*
 * Builds a program's sound on virtual time: the desktop's elapsed seconds become the mixer's frame
 * count, and a traced control wraps that mixer. The desktop is captured by reference, so it must
 * outlive the mixer and the trace's hooks.
 */
#include "sim/sim_sound.h"

#include <cstdint>
#include <functional>
#include <string>

namespace velo {

std::unique_ptr<Mixer> MakeVirtualClockMixer(SimDesktop& desktop, bool render) {
  auto mixer = std::make_unique<Mixer>(
      desktop.Folder(), Mixer::Clock{[&desktop] {
                                       // A hair above the exact product, so 0.1 s is
                                       // frame 4410, not 4409.
                                       return static_cast<std::uint64_t>(
                                           desktop.Elapsed() * Mixer::kOutputRate + 1e-6);
                                     },
                                     true});
  mixer->SetRenderWhenCatchingUp(render);
  return mixer;
}

std::unique_ptr<SoundControl> MakeSimSound(SimDesktop& desktop, SoundTrace& trace) {
  return std::make_unique<TracedSoundControl>(MakeVirtualClockMixer(desktop), trace);
}

void ConnectTrace(SoundTrace& trace, SimDesktop& desktop) {
  // Both hooks are overwritten, so a wrapper around onStarted has to be put on afterwards.
  trace.now = [&desktop] { return desktop.Elapsed(); };
  trace.onStarted = [&desktop](const std::string& sound) { desktop.SoundStarted(sound); };
}

}  // namespace velo
