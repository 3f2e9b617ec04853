/*
 * Checks how a spoken question is answered with pad buttons or keys. A test first lays out its key
 * presses, each tied to a sound and a delay, then calls the code that asks; the simulated desktop
 * delivers a press when its sound plays. The answer comes back as a key's text, and the list of
 * sounds heard shows which choices were spoken and in what order. The presses must therefore be
 * set up before the asking call.
 */
#include "audio/choosing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/speaker_check.h"
#include "support/key_texts.h"
#include "support/sim_rig.h"

namespace velo {
namespace {

using testing::SimRig;
using Words = std::vector<std::string>;

const std::string kPadA = KeyText(vk::kPadA);
const std::string kPadB = KeyText(vk::kPadB);
const std::string kPadUp = KeyText(vk::kPadUp);
const std::string kPadDown = KeyText(vk::kPadDown);

// Sounds last 0.5 s, so a press at 0.1 cuts into a word and one at 0.6 comes after its end.
struct ChoosingRig : SimRig {
  ChoosingRig() {
    for (const char* name : {"q", "one", "two", "three", "sn1", "sn2", "sn3"}) AddSound(name, 0.5);
  }
  // Three choices, given by the digits 1 to 3 and spoken as words.
  Answers Three(bool keyboardSteps) const {
    Answers answers;
    answers.keyboardSteps = keyboardSteps;
    const char* words[] = {"one", "two", "three"};
    for (int i = 0; i < 3; ++i) {
      // Each choice holds its own copy of the word, because the local array and the loop's index
      // are gone by the time the choice is spoken.
      answers.choices.push_back({vk::Digit(i + 1), [word = std::string(words[i])](Playback& to) {
                                   SayUntilKey(to, word);
                                 }});
    }
    return answers;
  }
};

TEST(Choosing, StepsRoundTheChoicesSpeakingEachAndTakesTheLastSpoken) {
  ChoosingRig rig;
  rig.desktop.PressOnSound("q", kPadDown, 0.1);  // cuts the question short
  rig.desktop.PressOnSound("one", kPadDown, 0.1);
  rig.desktop.PressOnSound("two", kPadDown, 0.6);  // after the word has ended
  rig.desktop.PressOnSound("three", kPadDown, 0.1);
  // The second press tied to "one" belongs to its second playing, reached by stepping down past
  // "three"; up from there wraps back to "three".
  rig.desktop.PressOnSound("one", kPadUp, 0.1);
  rig.desktop.PressOnSound("three", kPadA, 0.1);
  EXPECT_EQ(Ask(rig.p, "q", rig.Three(false)), DigitKey(3));
  EXPECT_EQ(rig.heard.Sounds(), (Words{"q", "one", "two", "three", "one", "three"}));
}

TEST(Choosing, TheKeyboardStepsOnlyWhereItsArrowsMeanNothingElse) {
  for (const bool keyboardSteps : {true, false}) {
    SCOPED_TRACE(keyboardSteps ? "keyboard steps" : "arrows keep their meaning");
    ChoosingRig rig;
    rig.desktop.PressOnSound("q", kKeyDown, 0.1);
    rig.desktop.PressOnSound("one", KeyText(vk::kEnter), 0.1);
    const std::string answer = Ask(rig.p, "q", rig.Three(keyboardSteps));
    // Without keyboard steps the arrow itself is the answer, so "one" is never played and the
    // Enter tied to it never comes.
    if (keyboardSteps) {
      EXPECT_EQ(answer, DigitKey(1));
      EXPECT_EQ(rig.heard.Sounds(), (Words{"q", "one"}));
    } else {
      EXPECT_EQ(answer, kKeyDown);
      EXPECT_EQ(rig.heard.Sounds(), Words{"q"});
    }
  }
}

// Keys that are no step reach the caller's own rule unchanged: a digit
// answers at once, even after stepping, and A with nothing spoken yet is
// just another key.
TEST(Choosing, OtherKeysAndAWithNothingSpokenAreLeftToTheCaller) {
  const struct {
    std::vector<std::string> keys;  // after the question, each on the word before
    std::string answer;
  } kCases[] = {
      {{DigitKey(2)}, DigitKey(2)},
      {{kPadA}, kPadA},
      {{kPadB}, kPadB},
      {{kPadDown, DigitKey(3)}, DigitKey(3)},
      {{kPadDown, kKeyEscape}, kKeyEscape},
  };
  for (const auto& c : kCases) {
    ChoosingRig rig;
    rig.desktop.PressOnSound("q", c.keys[0], 0.1);
    // The second key can hang on "one" because the only first step in the table is down from
    // nothing, which speaks the first choice.
    if (c.keys.size() > 1) rig.desktop.PressOnSound("one", c.keys[1], 0.1);
    EXPECT_EQ(Ask(rig.p, "q", rig.Three(false)), c.answer) << c.keys.back();
  }
}

TEST(Choosing, NumbersAreSpokenAsNumbersAndGiveTheirDigit) {
  ChoosingRig rig;
  rig.desktop.PressOnSound("q", kPadUp, 0.1);  // up from nothing: the last
  rig.desktop.PressOnSound("sn3", kPadUp, 0.1);
  rig.desktop.PressOnSound("sn2", kPadA, 0.1);
  EXPECT_EQ(Ask(rig.p, "q", NumberAnswers(1, 3)), DigitKey(2));
  EXPECT_EQ(rig.heard.Sounds(), (Words{"q", "sn3", "sn2"}));
}

TEST(Choosing, AButtonStandsForTheKeyItIsGivenWhereNothingIsStepped) {
  const struct {
    std::string pressed;
    std::string answer;
  } kCases[] = {{kPadA, kKeyY}, {kPadB, kKeyN}, {kPadUp, kPadUp}, {kKeyS, kKeyS}};
  for (const auto& c : kCases) {
    SimRig rig;
    // No question is played here: the key is put in place directly, and TakeAnswer rewrites it or
    // leaves it as it was.
    rig.p.lastKey = c.pressed;
    TakeAnswer(rig.p, YesOrNo());
    EXPECT_EQ(rig.p.lastKey, c.answer) << c.pressed;
  }
}

TEST(Choosing, TheSpeakerCheckTakesAForYesAndBForNo) {
  SimRig rig;
  rig.AddSound("lor", 0.5);
  rig.AddSound("yorn", 0.5);
  // Both presses are tied to the same sound and are used in order, B at the first question and A
  // at the second.
  rig.desktop.PressOnSound("yorn", kPadB, 0.1);  // no: the other way round
  rig.desktop.PressOnSound("yorn", kPadA, 0.1);
  EXPECT_EQ(CheckSpeakers(rig.p, {[&rig] { Pause(rig.p, 6); }, [&rig] { Pause(rig.p, 4); }}),
            SpeakerOrientation::kSwapped);
  EXPECT_EQ(rig.folder.Read("speakcfg.txt"), "2\r\n");
}

}  // namespace
}  // namespace velo
