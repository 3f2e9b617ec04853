/*
 * Lets a prompt be answered by stepping through spoken choices, while its caller still finds an
 * ordinary answer key in lastKey. MenuAnswers, YesOrNo and NumberAnswers fill an Answers;
 * TakeAnswer then reads lastKey, speaks and waits again until the key is no longer a step.
 */
#include "audio/choosing.h"

#include "audio/spoken_numbers.h"
#include "desktop/keys.h"

namespace velo {
namespace {

enum class Step { kNone, kNext, kPrevious, kTake };

Step StepOf(int code, bool keyboardSteps) {
  if (code == vk::kPadDown || (keyboardSteps && code == vk::kDown)) return Step::kNext;
  if (code == vk::kPadUp || (keyboardSteps && code == vk::kUp)) return Step::kPrevious;
  if (code == vk::kPadA || (keyboardSteps && code == vk::kEnter)) return Step::kTake;
  return Step::kNone;
}

std::optional<int> StandIn(int code, const Answers& answers) {
  if (code == vk::kPadA) return answers.a;
  if (code == vk::kPadB) return answers.b;
  if (code == vk::kPadUp) return answers.up;
  if (code == vk::kPadDown) return answers.down;
  return std::nullopt;
}

}  // namespace

void TakeAnswer(Playback& p, const Answers& answers) {
  const int count = static_cast<int>(answers.choices.size());
  int spoken = -1;  // none yet
  for (;;) {
    const auto code = KeyCode(p.lastKey);
    if (!code) return;
    const Step step = StepOf(*code, answers.keyboardSteps);
    if (count > 0 && (step == Step::kNext || step == Step::kPrevious)) {
      if (step == Step::kNext) {
        // With three choices, the first step gives (-1 + 1) % 3 = 0, and a step from 2 wraps to 0.
        spoken = (spoken + 1) % count;
      } else {
        // Both "none yet" (-1) and the first choice (0) step back to the last one.
        spoken = spoken <= 0 ? count - 1 : spoken - 1;
      }
      answers.choices[static_cast<std::size_t>(spoken)].speak(p);
      WaitForKey(p);
      continue;
    }
    // Before a choice has been spoken there is nothing to take, so pad A goes on to StandIn.
    if (step == Step::kTake && spoken >= 0) {
      p.lastKey = KeyText(answers.choices[static_cast<std::size_t>(spoken)].code);
      return;
    }
    // The D-pad's up and down get this far only when there are no choices.
    if (const auto key = StandIn(*code, answers)) p.lastKey = KeyText(*key);
    return;
  }
}

const std::string& Ask(Playback& p, std::string_view question, const Answers& answers) {
  Ask(p, question);
  TakeAnswer(p, answers);
  return p.lastKey;
}

Answers MenuAnswers(const std::vector<std::string_view>& itemWords) {
  Answers answers;
  answers.keyboardSteps = true;
  for (std::size_t i = 0; i < itemWords.size(); ++i) {
    // The lambda holds a view, not a copy, so the text behind `itemWords` must outlive the
    // returned Answers.
    answers.choices.push_back({vk::Digit(static_cast<int>(i) + 1),
                               [word = itemWords[i]](Playback& p) { SayUntilKey(p, word); }});
  }
  return answers;
}

Answers YesOrNo() {
  Answers answers;
  answers.a = vk::Letter('Y');
  answers.b = vk::Letter('N');
  return answers;
}

Answers NumberAnswers(int lowest, int highest) {
  Answers answers;
  // When `lowest` is above `highest`, no choices are made.
  for (int n = lowest; n <= highest; ++n) {
    answers.choices.push_back({vk::Digit(n), [n](Playback& p) { SayNumber(p, n); }});
  }
  return answers;
}

}  // namespace velo
