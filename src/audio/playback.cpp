#include "audio/playback.h"

#include <algorithm>
#include <cstdint>

#include "audio/sound_names.h"
#include "desktop/clock.h"

namespace velo {
namespace {

constexpr std::int32_t kHardLeft = -9999;
constexpr std::int32_t kHardRight = 9999;
// Any length would do: a key ends the wait at once, and the live desktops
// wake well within it to look for an ending signal. A simulated desktop
// advances at most this far per call, so its yield hooks still run.
constexpr double kLongestKeyWait = 1.0;

std::int32_t PanOf(Side side) {
  return side == Side::kRight ? kHardRight : kHardLeft;
}

// The wait for a sound's end sleeps until a few milliseconds before the
// moment the sound control gives for it, then in steps of at most a
// millisecond, the last one ending at that moment, and looks again after
// each. A key ends a sleep, and so does the audio device taking a block (the
// desktop's Wake), the one moment the sound control's clock can leap ahead
// (by blocks, when a server takes several at once); between blocks it runs
// smoothly and never faster than the wall clock, so no step ends after the
// end. The live desktops sleep to the microsecond, so the program goes on
// within a fraction of a millisecond of the end. Why the short steps: on a
// busy machine the scheduler makes a thread that wakes from a long sleep
// wait for a turn more often (measured with two busy processes: a 95 ms
// sleep straight to the end overshot it by more than 2 ms a quarter of the
// time, short steps after waking 5 ms early a tenth of the time).
constexpr double kWakeBeforeEnd = 0.005;
constexpr double kLongestStep = 0.001;

void WaitOnSound(Playback& p, BufferId id) {
  const double left = p.sound.SecondsLeft(id);
  if (left > kWakeBeforeEnd) {
    p.desktop.WaitForAudio(left - kWakeBeforeEnd);
  } else if (left > 0.0) {
    p.desktop.WaitForAudio(std::min(left, kLongestStep));
  } else {
    p.desktop.Yield();
  }
}

void YieldWhilePlaying(Playback& p, BufferId id) {
  while (p.sound.IsPlaying(id)) WaitOnSound(p, id);
}

void YieldUntilKeyOrEnd(Playback& p, BufferId id) {
  while (p.lastKey.empty() && p.sound.IsPlaying(id)) WaitOnSound(p, id);
  p.sound.StopBuffer(id);
}

}  // namespace

void Pause(Playback& p, int n) {
  for (int i = 0; i < n; ++i) {
    p.sound.PlayOnce(p.spacer);
    YieldWhilePlaying(p, p.spacer);
  }
}

void WaitSeconds(Playback& p, double seconds) {
  const double start = p.desktop.Timer();
  for (double waited = 0.0; waited <= seconds; waited = TimerElapsed(start, p.desktop.Timer())) {
    p.desktop.WaitForInput(seconds - waited);
  }
}

void WaitForKey(Playback& p) {
  // Only a key ends this wait, and the desktop wakes for one at once.
  while (p.lastKey.empty()) p.desktop.WaitForInput(kLongestKeyWait);
}

BufferId PlaySound(Playback& p, std::string_view name) {
  const BufferId id = p.sound.LoadWave(sound::WaveFile(name));
  p.sound.PlayOnce(id);
  return id;
}

BufferId Say(Playback& p, std::string_view name) {
  const BufferId id = p.sound.LoadWave(sound::WaveFile(name));
  p.sound.SetFrequency(id, SoundInt(p.speechRate));
  p.sound.PlayOnce(id);
  return id;
}

void PlayWait(Playback& p, std::string_view name) {
  YieldWhilePlaying(p, PlaySound(p, name));
}

void SayWait(Playback& p, std::string_view name) {
  YieldWhilePlaying(p, Say(p, name));
}

void PlayUntilKey(Playback& p, std::string_view name) {
  p.lastKey.clear();
  YieldUntilKeyOrEnd(p, PlaySound(p, name));
}

void SayUntilKey(Playback& p, std::string_view name) {
  p.lastKey.clear();
  YieldUntilKeyOrEnd(p, Say(p, name));
}

const std::string& Ask(Playback& p, std::string_view question) {
  SayUntilKey(p, question);  // clears a key pending from before
  WaitForKey(p);
  return p.lastKey;
}

BufferId PlayPanned(Playback& p, std::string_view name, Side side) {
  const BufferId id = p.sound.LoadWave(sound::WaveFile(name));
  if (p.speakerOrientation == SpeakerOrientation::kSwapped) {
    side = side == Side::kRight ? Side::kLeft : Side::kRight;
  }
  p.sound.SetPan(id, PanOf(side));
  p.sound.PlayOnce(id);
  return id;
}

void PlayPannedUntilKey(Playback& p, std::string_view name, Side side) {
  p.lastKey.clear();
  const BufferId id = p.sound.LoadWave(sound::WaveFile(name));
  // Panned just after the start; it is heard on that side from its first
  // mixed frame all the same.
  p.sound.PlayOnce(id);
  p.sound.SetPan(id, PanOf(side));
  YieldUntilKeyOrEnd(p, id);
}

}  // namespace velo
