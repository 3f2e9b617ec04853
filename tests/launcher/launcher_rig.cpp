/*
 * Runs the launcher on a simulated desktop and works out from the recorded sound calls what a
 * player would have heard. The constructor links the sounds and connects the trace; tests then
 * script keys, call Run and read the results. Lengths come from the wave files in the folder, so
 * these must stay unchanged until Heard has been called.
 */
#include "launcher/launcher_rig.h"

#include <cstdlib>
#include <stdexcept>
#include <unordered_map>

#include "desktop/launch_token.h"
#include "launcher/launcher.h"
#include "sim/sound_pack.h"
#include "sound/wave_file.h"
#include "support/wave_writer.h"

namespace velo::testing {
namespace {

// A cut is a stop that came before the sound's end; a stop at the end (the
// key-aware helpers always stop) is not one. The margin covers the 1 ms
// steps of the virtual clock.
constexpr double kCutMargin = 0.003;

}  // namespace

std::string TokenCommandLine() {
  return std::string(kLaunchToken);
}

// The desktop takes its path from the folder, so the folder must stay declared before it in the
// class.
LauncherRig::LauncherRig(std::string commandLine) : desktop(folder.Path(), std::move(commandLine)) {
  if (LinkSoundPack(folder.Path()) == 0) {
    throw std::runtime_error("no sound pack in " + DeliveredSoundsFolder().string());
  }
  ConnectTrace(trace, desktop);
}

void LauncherRig::SpoilSound(const std::string& name) const {
  RemoveSound(name);
  WriteTone(folder.Path(), name + ".wav", 11025, 1234, 440);
}

void LauncherRig::RemoveSound(const std::string& name) const {
  std::filesystem::remove(folder.Path() / (name + ".wav"));
}

std::optional<int> LauncherRig::Run(double timeLimit) {
  desktop.SetTimeLimit(timeLimit);
  try {
    return RunLauncher(desktop, [this] { return MakeSimSound(desktop, trace); });
  } catch (const ProgramEnd&) {
    // Only the time limit turns into nullopt; a ProgramEnd for another reason goes on to the
    // caller.
    if (!desktop.TimedOut()) throw;
    return std::nullopt;
  }
}

std::vector<HeardSound> LauncherRig::Heard() const {
  std::vector<HeardSound> heard;
  std::unordered_map<BufferId, std::int64_t> rates;
  // Holds places in the list, not pointers, because push_back may move the sounds.
  std::unordered_map<BufferId, std::size_t> playing;
  for (const auto& call : trace.calls) {
    if (call.op == "SetFrequency") rates[call.id] = call.value;
    if (call.op == "PlayOnce") {
      // A buffer whose frequency was never set gives 0 here, which stands for the file's own rate.
      HeardSound sound{call.sound, call.at, 0.0, rates[call.id], false};
      sound.end = sound.start + Length(sound.sound, sound.rate);
      playing[call.id] = heard.size();
      heard.push_back(sound);
    }
    if (call.op == "StopBuffer" && playing.count(call.id)) {
      HeardSound& sound = heard[playing[call.id]];
      // A sound lasting from 0.4 s to 1.4 s is cut by a stop at 0.5 s, but not by one at 1.398 s,
      // which is past 1.397 s.
      if (call.at < sound.end - kCutMargin) {
        sound.end = call.at;
        sound.cut = true;
      }
      // Forgetting the buffer keeps a second stop from shortening the same sound again.
      playing.erase(call.id);
    }
  }
  return heard;
}

std::vector<std::string> LauncherRig::HeardNames() const {
  std::vector<std::string> names;
  for (const auto& sound : Heard()) names.push_back(sound.sound);
  return names;
}

std::vector<std::string> LauncherRig::Loaded() const {
  std::vector<std::string> names;
  for (const auto& call : trace.calls) {
    if (call.op == "LoadWave") names.push_back(call.sound);
  }
  return names;
}

std::set<std::string> LauncherRig::OtherFiles() const {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    if (entry.path().extension() != ".wav") names.insert(entry.path().filename().string());
  }
  return names;
}

double LauncherRig::Length(const std::string& name, std::int64_t rate) const {
  const auto wave = LoadWaveFile(folder.Path() / (name + ".wav"));
  // A file that cannot be read lasts 0 s, so Heard gives it an end equal to its start.
  if (!wave || wave->sampleRate <= 0) return 0.0;
  return static_cast<double>(wave->frames) /
         static_cast<double>(rate != 0 ? rate : wave->sampleRate);
}

}  // namespace velo::testing
