#include "launcher/run_launcher.h"

#include "audio/playback.h"
#include "desktop/launch_token.h"
#include "launcher/main_menu.h"
#include "launcher/start_up.h"

namespace velo {
namespace {

// The key handler writes into the launcher's state, which ends with this
// call; the handler must not outlive it, however the call is left.
class KeysToLastKey {
 public:
  KeysToLastKey(Desktop& desktop, Playback& p) : desktop_(desktop) {
    desktop_.SetKeyHandler([&p](const std::string& key) { p.lastKey = key; });
  }
  ~KeysToLastKey() { desktop_.SetKeyHandler(nullptr); }
  KeysToLastKey(const KeysToLastKey&) = delete;
  KeysToLastKey& operator=(const KeysToLastKey&) = delete;

 private:
  Desktop& desktop_;
};

}  // namespace

int RunLauncher(Desktop& desktop, const SoundFactory& makeSound, std::ostream& errors) {
  // A race program hands back with the token; the player starts us without.
  const bool returnedFromRace = HasLaunchToken(desktop.CommandLine());
  const auto sound = makeSound();
  Playback p(desktop, *sound);
  KeysToLastKey keys(desktop, p);
  if (!LauncherStartUp(p, returnedFromRace)) return kSoundMismatchExit;
  return MainMenu(p, errors);
}

}  // namespace velo
