#include "audio/speaker_check.h"

#include "audio/settings.h"

namespace velo {

int CheckSpeakers(Playback& p, const SpeakerCheckWaits& waits) {
  const auto stored = ReadSettingFile(p.desktop.Folder(), kSpeakerFile);
  if (stored && (*stored == 1.0 || *stored == 2.0)) return static_cast<int>(*stored);

  int orientation = 1;
  for (;;) {
    waits.beforeAttempt();
    // Orientation 1 is tested with the sound hard left, 2 hard right.
    const int side = orientation == 1 ? 1 : 0;
    PlayPannedUntilKey(p, "lor", side);
    waits.betweenPrompts();
    // Clears the key: an answer given before the question is not taken.
    PlayPannedUntilKey(p, "yorn", side);
    WaitForKey(p);
    if (p.lastKey == "89") break;
    if (p.lastKey == "78") orientation = orientation == 1 ? 2 : 1;
  }
  WriteSettingFile(p.desktop.Folder(), kSpeakerFile, orientation);
  return orientation;
}

}  // namespace velo
