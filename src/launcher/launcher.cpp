#include "launcher/launcher.h"

#include <cstddef>
#include <memory>
#include <ostream>
#include <vector>

#include "audio/player_mix.h"
#include "audio/sound_names.h"
#include "audio/sound_verification.h"
#include "audio/speaker_check.h"
#include "desktop/files.h"
#include "desktop/launch_token.h"
#include "launcher/main_menu.h"
#include "launcher/speech_rate.h"
#include "sound/mixer.h"

namespace velo {
namespace {

bool VerifyStretch(Playback& p, int stretch) {
  return VerifySoundFiles(p.sound, LauncherVerificationStretch(stretch));
}

}  // namespace

int RunLauncher(Desktop& desktop, const SoundFactory& makeSound) {
  // A race program hands back with the token; the player starts us without.
  const bool returnedFromRace = HasLaunchToken(desktop.CommandLine());
  if (!returnedFromRace) TellWhereSettingsAreKept(desktop);
  PlayerMix mix(desktop);
  const auto sound = mix.Wrap(makeSound());
  Playback p(desktop, *sound);
  const KeyHandlerScope keys(desktop, [&p](const std::string& key) { p.lastKey = key; });
  if (!LauncherStartUp(p, returnedFromRace)) return kExitSoundFilesChanged;
  return MainMenu(p, mix);
}

void TellWhereSettingsAreKept(Desktop& desktop) {
  const auto game = desktop.Folder();
  const auto save = desktop.SaveFolder();
  if (!FolderWritable(save)) {
    desktop.TellProblem("settings and records cannot be saved: the game folder " + game.string() +
                        " cannot be written, and neither can your own data folder");
  } else if (save != game) {
    desktop.TellProblem("the game folder " + game.string() +
                        " cannot be written; settings and records are kept in " + save.string());
  }
}

bool LauncherStartUp(Playback& p, bool returnedFromRace) {
  p.desktop.ShowTitle(kLauncherTitle);
  p.speechRate = PrepareSpeechRate(p.desktop);

  // Each stretch is verified just before its sounds would be heard, so a bad
  // file ends the launcher before it is played and not a moment earlier.
  if (!VerifyStretch(p, 1)) return false;
  Chance chance(p.desktop.Timer());
  if (!returnedFromRace) {
    // The jingle keeps its own pitch whatever the speech rate; a key cuts it.
    PlayUntilKey(p, DrawTitleSound(chance));
    WaitSeconds(p, 0.7);
  }
  if (!VerifyStretch(p, 2)) return false;
  if (!returnedFromRace) {
    SayWait(p, sound::kGameName);
    WaitSeconds(p, 0.7);
  }
  if (!VerifyStretch(p, 3)) return false;
  if (!returnedFromRace) SayWait(p, sound::kGameMaker);
  if (!VerifyStretch(p, 4)) return false;

  WaitSeconds(p, 0.2);
  // The launcher only stores the answer; the race programs apply it.
  CheckSpeakers(p, {[&p] { WaitSeconds(p, 0.3); }, [&p] { WaitSeconds(p, 0.2); }});
  return true;
}

std::string DrawTitleSound(Chance& chance) {
  return sound::TitleJingle(chance.Whole(4, 1));
}

int CheckSoundFiles(const std::filesystem::path& folder, std::ostream& out) {
  // The mixer reads the figures the launcher compares; no device is opened
  // because nothing is played.
  Mixer mixer(folder, Mixer::Stopped());
  if (ReportSoundMismatches(mixer, out) > 0) return kExitSoundFilesChanged;
  std::size_t checked = 0;
  for (int stretch = 1; stretch <= 4; ++stretch) {
    checked += LauncherVerificationStretch(stretch).size();
  }
  out << "all " << checked << " sound files match\n";
  return kExitOk;
}

}  // namespace velo
