#include "launcher/options_menu.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "audio/choosing.h"
#include "audio/sound_names.h"
#include "desktop/clock.h"
#include "desktop/keys.h"
#include "race/assists.h"
#include "race/rumble.h"

namespace velo {
namespace {

using sound::SoundKind;

constexpr int kBackDigit = 0;
constexpr std::string_view kRumbleOption = "rumble";
constexpr std::string_view kRumbleStrengthOption = "rumblestrength";
// The engine's pitch at a racing speed (100 in high gear), and an
// opponent's engine at its own.
constexpr std::int32_t kRacingEnginePitch = 40500;
constexpr std::int32_t kOpponentEnginePitch = 79749;
constexpr double kLoopSampleSeconds = 1.0;
constexpr std::int32_t kHardLeft = -9999;
constexpr std::int32_t kHardRight = 9999;

// The digit a key gives, from the main keyboard or the keypad.
std::optional<int> DigitOf(const std::string& key) {
  const auto code = KeyCode(key);
  if (!code) return std::nullopt;
  if (*code >= vk::Digit(0) && *code <= vk::Digit(9)) return *code - vk::Digit(0);
  if (*code >= vk::KeypadDigit(0) && *code <= vk::KeypadDigit(9)) {
    return *code - vk::KeypadDigit(0);
  }
  return std::nullopt;
}

bool KeyPending(const Playback& p) {
  return !p.lastKey.empty();
}

// Plays a loaded sound until a key, its end or `longest` seconds.
void PlayFor(Playback& p, BufferId id, double longest) {
  const double start = p.desktop.Timer();
  for (double played = 0.0; !KeyPending(p) && p.sound.IsPlaying(id) && played < longest;
       played = TimerElapsed(start, p.desktop.Timer())) {
    p.desktop.WaitForAudio(std::min(longest - played, 0.01));
  }
  p.sound.StopBuffer(id);
}

BufferId Load(Playback& p, std::string_view name) {
  return p.sound.LoadWave(sound::WaveFile(name));
}

// An engine's loop at its pitch, for a second or until a key.
void PlayLoopFor(Playback& p, std::string_view name, std::int32_t pitch) {
  const BufferId loop = Load(p, name);
  p.sound.SetFrequency(loop, pitch);
  p.sound.PlayLooping(loop);
  PlayFor(p, loop, kLoopSampleSeconds);
}

// What the player hears of a kind after a step, at its new level. A key
// cuts it short.
void PlaySample(Playback& p, SoundKind kind) {
  const double toTheEnd = 60.0;
  switch (kind) {
    case SoundKind::kSpeech:
    case SoundKind::kMaster:
      SayUntilKey(p, sound::kGameName);
      return;
    case SoundKind::kEngine:
      PlayLoopFor(p, sound::kEngine, kRacingEnginePitch);
      return;
    case SoundKind::kCars:
      PlayLoopFor(p, sound::kCar2Engine, kOpponentEnginePitch);
      return;
    case SoundKind::kCues:
      for (const std::int32_t pan : {kHardLeft, kHardRight}) {
        if (KeyPending(p)) return;
        const BufferId warning = Load(p, "warn1");
        p.sound.SetPan(warning, pan);
        p.sound.PlayOnce(warning);
        PlayFor(p, warning, toTheEnd);
      }
      return;
    case SoundKind::kEffects: {
      const BufferId crash = Load(p, sound::kCrash);
      p.sound.PlayOnce(crash);
      PlayFor(p, crash, toTheEnd);
      return;
    }
    case SoundKind::kMusic: {
      const BufferId jingle = Load(p, sound::TitleJingle(1));
      p.sound.PlayOnce(jingle);
      PlayFor(p, jingle, kLoopSampleSeconds);
      return;
    }
  }
}

// A stepped option: Left or S one step down, Right or F one step up; each
// step is spoken and then `sample` lets the player hear (or feel) the new
// value. K, Enter or Escape keeps it, and so do a controller's A and B.
void AdjustStep(Playback& p, PlayerMix& mix, std::string_view itemSound, std::string_view option,
                const std::function<void(Playback&, int)>& sample) {
  const auto sayWhere = [&] {
    SayUntilKey(p, itemSound);
    if (!KeyPending(p)) SayUntilKey(p, sound::NumberWord(mix.options().Get(option)));
  };
  WaitSeconds(p, 0.3);
  sayWhere();
  for (;;) {
    WaitForKey(p);
    const auto key = KeyCode(p.lastKey);
    if (key == vk::Letter('K') || key == vk::kEnter || key == vk::kEscape || key == vk::kPadA ||
        key == vk::kPadB) {
      return;
    }
    int change = 0;
    if (key == vk::kLeft || key == vk::Letter('S')) change = -1;
    if (key == vk::kRight || key == vk::Letter('F')) change = 1;
    if (change == 0) {
      sayWhere();
      continue;
    }
    mix.Set(option, mix.options().Get(option) + change);
    SayUntilKey(p, sound::NumberWord(mix.options().Get(option)));
    if (!KeyPending(p)) sample(p, mix.options().Get(option));
  }
}

// Returns as soon as a key is pending after a prompt or a pause.
void Announce(Playback& p, std::string_view title, const std::vector<OptionsItem>& items) {
  SayUntilKey(p, title);
  if (KeyPending(p)) return;
  const auto sayItem = [&p](int digit, std::string_view itemSound) {
    WaitSeconds(p, 0.2);
    if (KeyPending(p)) return;
    SayUntilKey(p, sound::NumberWord(digit));
    if (KeyPending(p)) return;
    WaitSeconds(p, 0.1);
    if (KeyPending(p)) return;
    SayUntilKey(p, itemSound);
  };
  for (std::size_t i = 0; i < items.size() && !KeyPending(p); ++i) {
    sayItem(static_cast<int>(i) + 1, items[i].itemSound);
  }
  if (!KeyPending(p)) sayItem(kBackDigit, sound::kBack);
}

// Stepping speaks each item's word and then "back"; taking one gives its
// digit. A controller's B goes back.
Answers StepAnswers(const std::vector<OptionsItem>& items) {
  std::vector<std::string_view> words;
  for (const OptionsItem& item : items) words.push_back(item.itemSound);
  Answers answers = MenuAnswers(words);
  answers.choices.push_back(
      {vk::Digit(kBackDigit), [](Playback& p) { SayUntilKey(p, sound::kBack); }});
  answers.b = vk::kEscape;
  return answers;
}

}  // namespace

std::vector<OptionsItem> OptionsItems() {
  return {
      SubmenuItem(sound::kVolumes,
                  {
                      VolumeItem(sound::kMasterVolume, SoundKind::kMaster),
                      VolumeItem(sound::kSpeechVolume, SoundKind::kSpeech),
                      VolumeItem(sound::kEngineVolume, SoundKind::kEngine),
                      VolumeItem(sound::kCarsVolume, SoundKind::kCars),
                      VolumeItem(sound::kCuesVolume, SoundKind::kCues),
                      VolumeItem(sound::kEffectsVolume, SoundKind::kEffects),
                      VolumeItem(sound::kMusicVolume, SoundKind::kMusic),
                      ResetMixItem(sound::kResetMix),
                  }),
      SubmenuItem(sound::kAssists,
                  {
                      AssistItem(sound::kLaneCueItem, "lanecue", Assist::kLaneCue),
                      AssistItem(sound::kTurnCallsItem, "turncalls", Assist::kTurnCalls),
                      AssistItem(sound::kEdgeWarnItem, "edgewarn", Assist::kEdgeWarn),
                  }),
      SubmenuItem(sound::kController,
                  {
                      RumbleItem(sound::kRumbleItem),
                      RumbleStrengthItem(sound::kRumbleStrengthItem),
                  }),
  };
}

OptionsItem VolumeItem(std::string_view itemSound, SoundKind kind) {
  return {itemSound, [itemSound, kind](Playback& p, PlayerMix& mix) {
            AdjustStep(p, mix, itemSound, sound::VolumeOptionOf(kind),
                       [kind](Playback& q, int) { PlaySample(q, kind); });
          }};
}

OptionsItem RumbleStrengthItem(std::string_view itemSound) {
  return {itemSound, [itemSound](Playback& p, PlayerMix& mix) {
            AdjustStep(p, mix, itemSound, kRumbleStrengthOption, [](Playback& q, int strength) {
              CrashRumble(q.desktop, strength);
            });
          }};
}

OptionsItem RumbleItem(std::string_view itemSound) {
  const OptionsItem flip = SwitchItem(itemSound, kRumbleOption);
  return {itemSound, [flip](Playback& p, PlayerMix& mix) {
            flip.choose(p, mix);
            // Switched on, the controller in the player's hands says so too.
            if (mix.options().Get(kRumbleOption) == 1) {
              CrashRumble(p.desktop, mix.options().Get(kRumbleStrengthOption));
            }
          }};
}

OptionsItem SwitchItem(std::string_view itemSound, std::string_view option) {
  return {itemSound, [option](Playback& p, PlayerMix& mix) {
            const bool on = mix.options().Get(option) == 0;
            mix.Set(option, on ? 1 : 0);
            SayUntilKey(p, on ? sound::kOn : sound::kOff);
          }};
}

OptionsItem AssistItem(std::string_view itemSound, std::string_view option, Assist which) {
  const OptionsItem flip = SwitchItem(itemSound, option);
  return {itemSound, [flip, option, which](Playback& p, PlayerMix& mix) {
            flip.choose(p, mix);
            // Switched on, the player hears at once what it will sound like;
            // a key cuts the word short and skips the demonstration.
            if (mix.options().Get(option) == 1 && !KeyPending(p)) PreviewAssist(p, which);
          }};
}

OptionsItem SubmenuItem(std::string_view itemSound, std::vector<OptionsItem> items) {
  return {itemSound, [itemSound, items = std::move(items)](Playback& p, PlayerMix& mix) {
            RunOptionsMenu(p, mix, itemSound, items);
          }};
}

OptionsItem ResetMixItem(std::string_view itemSound) {
  return {itemSound, [itemSound](Playback& p, PlayerMix& mix) {
            mix.Set(sound::VolumeOptionOf(SoundKind::kMaster), kFullStep);
            for (const SoundKind kind : sound::kMixedKinds) {
              mix.Set(sound::VolumeOptionOf(kind), kFullStep);
            }
            // Said again, now at the game's own level.
            SayUntilKey(p, itemSound);
          }};
}

void RunOptionsMenu(Playback& p, PlayerMix& mix, std::string_view title,
                    const std::vector<OptionsItem>& items) {
  for (;;) {
    WaitSeconds(p, 0.2);
    p.lastKey.clear();
    Announce(p, title, items);
    WaitForKey(p);
    TakeAnswer(p, StepAnswers(items));
    if (IsKey(p.lastKey, vk::kEscape)) return;
    const auto digit = DigitOf(p.lastKey);
    if (digit == kBackDigit) return;
    if (!digit || *digit > static_cast<int>(items.size())) continue;
    items[static_cast<std::size_t>(*digit - 1)].choose(p, mix);
  }
}

void OptionsMenu(Playback& p, PlayerMix& mix) {
  RunOptionsMenu(p, mix, sound::kOptions, OptionsItems());
  mix.Save();
}

}  // namespace velo
