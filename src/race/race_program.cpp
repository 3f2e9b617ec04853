#include "race/race_program.h"

#include <string>

#include "desktop/launch_token.h"
#include "race/course.h"
#include "race/key_handler.h"
#include "race/race_end.h"
#include "race/race_start.h"

namespace velo {
namespace {

constexpr int kExitSoundMismatch = 3;

// Keys reach whichever race is running; the key flags outlive a race, as they
// belong to the program.
struct KeyRouting {
  RaceKeys keys;
  RaceForm* form = nullptr;
};

// The handler points into this function's frame: it is taken off the desktop
// however the function is left (ProgramEnd unwinds through it).
class HandlerGuard {
 public:
  HandlerGuard(Desktop& desktop, KeyRouting& routing) : desktop_(desktop) {
    desktop_.SetKeyHandler([&routing](const std::string& key) {
      if (routing.form) RaceKeyDown(*routing.form, key);
    });
  }
  ~HandlerGuard() { desktop_.SetKeyHandler({}); }
  HandlerGuard(const HandlerGuard&) = delete;
  HandlerGuard& operator=(const HandlerGuard&) = delete;

 private:
  Desktop& desktop_;
};

AfterRace RunOneRace(RaceForm& form) {
  if (!RaceStartUp(form)) return AfterRace::kEnd;
  return RaceLoop(form) == RaceEndKind::kFinished ? FinishedRace(form) : AbandonedRace(form);
}

}  // namespace

int RunRaceProgram(Desktop& desktop, const TrackDefinition& track, const SoundFactory& makeSound) {
  if (!HasLaunchToken(desktop.CommandLine())) {
    desktop.StartProgram("velo7", "");
    return 0;
  }
  KeyRouting routing;
  HandlerGuard guard(desktop, routing);
  std::string lastKey;
  for (;;) {
    AfterRace next;
    {
      // Every race gets its own sound control; the finished race's is gone,
      // with all its buffers, before the next one is made.
      const auto sound = makeSound();
      RaceForm form(desktop, *sound, track, routing.keys);
      form.playback.lastKey = lastKey;
      routing.form = &form;
      next = RunOneRace(form);
      lastKey = form.playback.lastKey;
      routing.form = nullptr;
    }
    if (next == AfterRace::kEnd) return kExitSoundMismatch;
    if (next == AfterRace::kToLauncher) {
      desktop.StartProgram("velo7", std::string(kLaunchToken));
      return 0;
    }
  }
}

}  // namespace velo
