#include "race/race_program.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "audio/player_mix.h"
#include "desktop/launch_token.h"
#include "race/course.h"
#include "race/drive_step.h"
#include "race/race_end.h"
#include "race/race_start.h"

namespace velo {
namespace {

// Starts the launcher and ends. A launcher that cannot be started leaves
// the player with nothing to hear, so it is told and the exit code says so.
int HandOver(Desktop& desktop, const std::string& arguments) {
  const std::string launcher(kLauncherProgram);
  if (desktop.StartProgram(launcher, arguments)) return kExitOk;
  desktop.TellProblem("the launcher " + launcher + " could not be started from the game folder");
  return kExitCannotStartProgram;
}

// What the options file asks of a race beside the mix: the driving assists
// and the controllers' rumble, each off unless the player switched it on.
AssistSettings AssistsOf(const Options& options) {
  return {.laneCue = options.Get("lanecue") == 1,
          .turnCalls = options.Get("turncalls") == 1,
          .edgeWarn = options.Get("edgewarn") == 1};
}

RumbleSettings RumbleOf(const Options& options) {
  return {.on = options.Get("rumble") == 1, .strength = options.Get("rumblestrength")};
}

AfterRace RunOneRace(RaceForm& form) {
  if (!RaceStartUp(form)) return AfterRace::kEnd;
  return RaceLoop(form) == RaceEndKind::kFinished ? FinishedRace(form) : AbandonedRace(form);
}

}  // namespace

int RunRaceProgram(Desktop& desktop, const TrackDefinition& track, const SoundFactory& makeSound,
                   std::optional<AssistSettings> assists,
                   std::optional<RumbleSettings> rumble) {
  if (!HasLaunchToken(desktop.CommandLine())) return HandOver(desktop, "");
  // Keys reach whichever race is running; the key flags outlive a race, as
  // they belong to the program.
  RaceKeys keys;
  RaceForm* running = nullptr;
  const KeyHandlerScope handler(desktop, [&running](const std::string& key) {
    if (running) RaceKeyDown(*running, key);
  });
  std::string lastKey;
  PlayerMix mix(desktop);
  for (bool first = true;; first = false) {
    AfterRace next;
    {
      // The player may have changed the options in another program since.
      if (!first) mix.Reload();
      // Every race gets its own sound control; the finished race's is gone,
      // with all its buffers, before the next one is made.
      const auto sound = mix.Wrap(makeSound());
      RaceForm form(desktop, *sound, track, keys);
      form.assists = assists.value_or(AssistsOf(mix.options()));
      form.rumble = rumble.value_or(RumbleOf(mix.options()));
      form.playback.lastKey = lastKey;
      running = &form;
      next = RunOneRace(form);
      lastKey = form.playback.lastKey;
      running = nullptr;
    }
    if (next == AfterRace::kEnd) return kExitSoundFilesChanged;
    if (next == AfterRace::kToLauncher) {
      // The launcher reads the options as it starts.
      mix.SaveIfUnwritten();
      return HandOver(desktop, std::string(kLaunchToken));
    }
  }
}

}  // namespace velo
