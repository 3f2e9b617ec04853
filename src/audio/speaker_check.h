#pragma once

#include <functional>

#include "audio/playback.h"

namespace velo {

// The waits of the speaker check differ by program: the race programs count
// pause units, the launcher seconds on the timer.
struct SpeakerCheckWaits {
  std::function<void()> beforeAttempt;
  std::function<void()> betweenPrompts;
};

// Takes the speaker orientation from the speaker file when it holds 1 or 2.
// Otherwise asks the player, starting with the speakers as expected (a test
// sound hard left): Y accepts, N tries the other orientation, any other key
// asks again. The accepted orientation is written to the file.
SpeakerOrientation CheckSpeakers(Playback& p, const SpeakerCheckWaits& waits);

}  // namespace velo
