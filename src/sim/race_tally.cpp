#include "sim/race_tally.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "audio/sound_names.h"

namespace velo::sim {
namespace {

bool IsStart(const SoundCall& call) {
  return call.op == "PlayOnce" || call.op == "PlayLooping";
}

// A spin-out sweeps the edge sound across 11 pause units, from 5000 to the
// middle in steps of 500, with no other call between: no driving step runs
// then, and every driving step sets the engine's pitch. So the calls before
// the crash's cry tell a spin-out from a crash of any other kind.
bool EndsASpinOut(const std::vector<SoundCall>& calls, std::size_t cry) {
  constexpr int kSweep = 11;
  std::vector<std::int64_t> pans;
  for (std::size_t i = cry; i-- > 0 && pans.size() < kSweep;) {
    const SoundCall& call = calls[i];
    if (call.sound == sound::kCrashCry || (call.op == "PlayOnce" && call.sound == sound::kSpacer))
      continue;
    if (call.op != "SetPan" || call.sound != sound::kEdge) return false;
    pans.push_back(call.value);
  }
  if (pans.size() < kSweep || pans.front() != 0 || std::llabs(pans.back()) != 5000) return false;
  for (std::size_t i = 1; i < pans.size(); ++i) {
    if (std::llabs(pans[i] - pans[i - 1]) != 500) return false;
  }
  return true;
}

}  // namespace

RaceTally& RaceTally::operator+=(const RaceTally& more) {
  started += more.started;
  finished += more.finished;
  abandoned += more.abandoned;
  crashes += more.crashes;
  spinOuts += more.spinOuts;
  return *this;
}

RaceTally TallyRaces(const std::vector<SoundCall>& calls) {
  RaceTally tally;
  bool lapsAsked = false;
  bool racing = false;
  bool fanfare = false;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const SoundCall& call = calls[i];
    if (!IsStart(call)) continue;
    const std::string& name = call.sound;
    if (name == sound::kChooseLaps) {
      lapsAsked = true;
    } else if (name == sound::kEngine && lapsAsked) {
      lapsAsked = false;
      racing = true;
      fanfare = false;
      ++tally.started;
    } else if (racing && (name == sound::kFanfare1 || name == sound::kFanfare2)) {
      fanfare = true;
    } else if (racing && name == sound::kRaceAgain) {
      racing = false;
      ++(fanfare ? tally.finished : tally.abandoned);
    } else if (racing && name == sound::kCrashCry) {
      ++(EndsASpinOut(calls, i) ? tally.spinOuts : tally.crashes);
    }
  }
  return tally;
}

}  // namespace velo::sim
