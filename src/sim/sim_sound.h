#pragma once

#include <memory>

#include "sim/sim_desktop.h"
#include "sim/traced_sound_control.h"
#include "sound/mixer.h"
#include "sound/sound_control.h"

namespace velo {

// A mixer that runs on the simulated desktop's virtual clock. It mixes only
// when `render` is set (or a tap listens), so a whole race simulates in
// milliseconds.
std::unique_ptr<Mixer> MakeVirtualClockMixer(SimDesktop& desktop, bool render = false);

// The sound control of a simulated program: a virtual-clock mixer whose calls
// are traced into `trace`, which also lets the desktop's scripted keys wait
// for sounds. Call once per control; the trace is shared.
std::unique_ptr<SoundControl> MakeSimSound(SimDesktop& desktop, SoundTrace& trace);

// Connects a trace to a simulated desktop: stamps calls with virtual time and
// reports every start of a sound to the desktop's key script.
void ConnectTrace(SoundTrace& trace, SimDesktop& desktop);

}  // namespace velo
