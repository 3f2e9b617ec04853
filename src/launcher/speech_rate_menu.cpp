/*
 * Speaks a sample on each pass while keys step the rate in memory; leaving the loop saves it.
 */
#include "launcher/speech_rate_menu.h"

#include "launcher/speech_rate_file.h"

namespace velo {
namespace {

constexpr double kRateStep = 500.0;
constexpr double kSlowerAbove = 500.0;
constexpr double kFasterBelow = 79500.0;

constexpr char kSlowerKey[] = "83";  // S
constexpr char kFasterKey[] = "70";  // F
constexpr char kKeepKey[] = "75";    // K

}  // namespace

void AdjustSpeechRate(Playback& p) {
  for (;;) {
    WaitSeconds(p, 0.3);
    // Forgets the last pass's key and any pressed during the pause.
    p.lastKey.clear();
    SayUntilKey(p, "speech");
    WaitForKey(p);
    if (p.lastKey == kKeepKey) break;
    if (p.lastKey == kSlowerKey && p.speechRate > kSlowerAbove) p.speechRate -= kRateStep;
    // At exactly 79500 F changes nothing, and the sample is spoken again.
    if (p.lastKey == kFasterKey && p.speechRate < kFasterBelow) p.speechRate += kRateStep;
  }
  WriteSpeechRate(p.desktop.Folder(), p.speechRate);
}

}  // namespace velo
