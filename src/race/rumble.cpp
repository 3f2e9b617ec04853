#include "race/rumble.h"

#include <algorithm>

#include "desktop/desktop.h"
#include "race/race_form.h"

namespace velo {
namespace {

// At the edge itself the rumble is already felt, at a quarter of full.
constexpr double kEdgeLeast = 0.25;
// Hard steering: a light buzz.
constexpr double kSkidBuzz = 0.35;
// Steady rumbles are sent again at every driving step and last a little
// longer than a tick, so they stop by themselves once the race stops
// stepping (a crash, the race end).
constexpr int kSteadyMilliseconds = 250;
// The spin-out's sweep lasts 1.4 s before its crash.
constexpr int kSpinOutMilliseconds = 1500;
constexpr int kCrashMilliseconds = 400;

double Scale(int strength) {
  return std::clamp(strength, 0, 10) / 10.0;
}

void Send(RaceForm& f, int milliseconds) {
  if (!f.rumble.on) return;
  const double scale = Scale(f.rumble.strength);
  const double low = f.feel.edge * scale;
  const double high = f.feel.skid * scale;
  const bool running = low > 0.0 || high > 0.0;
  // Nothing to start and nothing to stop.
  if (!running && !f.feel.running) return;
  f.playback.desktop.Rumble(low, high, running ? milliseconds : 0);
  f.feel.running = running;
}

}  // namespace

double EdgeRumble(double lanePosition) {
  if (lanePosition > kLeftEdge && lanePosition < kRightEdge) return 0.0;
  const double edgeWidth = kLeftEdge - kCrashLeft;
  const double out =
      lanePosition <= kLeftEdge ? kLeftEdge - lanePosition : lanePosition - kRightEdge;
  return kEdgeLeast + (1.0 - kEdgeLeast) * std::min(out / edgeWidth, 1.0);
}

void FeelEdge(RaceForm& form) {
  form.feel.edge = EdgeRumble(form.state.lanePosition);
  Send(form, kSteadyMilliseconds);
}

void FeelSkid(RaceForm& form, bool skidding) {
  form.feel.skid = skidding ? kSkidBuzz : 0.0;
  Send(form, kSteadyMilliseconds);
}

void FeelSpinOut(RaceForm& form) {
  form.feel.skid = kSkidBuzz;
  Send(form, kSpinOutMilliseconds);
}

void FeelCrash(RaceForm& form) {
  // The crash stops every sound, the edge's and the skid's with them; the
  // one strong rumble ends by itself.
  form.feel = {};
  if (!form.rumble.on) return;
  CrashRumble(form.playback.desktop, form.rumble.strength);
}

void CrashRumble(Desktop& desktop, int strength) {
  const double full = Scale(strength);
  if (full > 0.0) desktop.Rumble(full, full, kCrashMilliseconds);
}

}  // namespace velo
