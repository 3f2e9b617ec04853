#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/playback.h"

namespace velo {

// One answer a prompt takes, for a player who chooses by stepping: the key
// that gives it, and how it is spoken while stepping (a menu's item word, a
// number). Speaking clears lastKey first and stops at a key, as every
// key-aware helper does.
struct Choice {
  int code;
  std::function<void(Playback&)> speak;
};

// How a prompt's answer can be given without the key that gives it: the
// controller's D-pad up and down step through the choices, speaking each,
// and A takes the one last spoken. Where the prompt has nothing to step
// through, the controller's buttons may stand for keys instead.
struct Answers {
  std::vector<Choice> choices;
  // The keyboard steps too, with Up, Down and Enter: only where those keys
  // mean nothing else (the launcher's menus, not a race, where the arrows
  // shift gear whatever is being asked).
  bool keyboardSteps = false;
  // Keys the controller's A, B, D-pad up and D-pad down stand for when
  // there are no choices to step through.
  std::optional<int> a, b, up, down;
};

// Turns a pending stepping key into an answer. While lastKey holds a step,
// the next or previous choice (round and round) is spoken and the next key
// awaited; A (or Enter, where the keyboard steps) after a choice was spoken
// leaves that choice's key in lastKey; a button that stands for a key is
// replaced by it. Any other key is left as it is, for the caller's own rule
// to judge.
void TakeAnswer(Playback& p, const Answers& answers);

// Ask, then TakeAnswer. Returns the answer's key.
const std::string& Ask(Playback& p, std::string_view question, const Answers& answers);

// A menu whose items are chosen by the digits 1, 2, ... in order: stepping
// (the keyboard's too) speaks each item's word, taking one gives its digit.
Answers MenuAnswers(const std::vector<std::string_view>& itemWords);

// A yes-or-no question: A says yes (Y), B no (N).
Answers YesOrNo();
// A number from `lowest` to `highest` given with a digit key of the main
// keyboard; the numbers are spoken as numbers.
Answers NumberAnswers(int lowest, int highest);

}  // namespace velo
