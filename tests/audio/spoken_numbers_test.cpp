/*
 * Checks how a number is broken into recorded words and pauses, and how a key cuts it short. Each
 * test speaks into a simulated program and compares the trace of sounds played, with a comma for
 * each pause unit.
 */
#include "audio/spoken_numbers.h"

#include <gtest/gtest.h>

#include "support/sim_rig.h"

namespace velo {
namespace {

struct NumberRig : testing::SimRig {
  NumberRig() {
    // Every number is built from these recordings: 0 to 19, the tens and three scale words. At
    // 0.05 s each, they fix the key timings used further down.
    for (int i = 0; i <= 19; ++i) AddSound("sn" + std::to_string(i), 0.05);
    for (int tens = 20; tens <= 90; tens += 10) AddSound("sn" + std::to_string(tens), 0.05);
    for (const char* word : {"hundred", "thousand", "million"}) AddSound(word, 0.05);
  }
  // Words in order, "," for each pause unit.
  std::string Heard() const { return testing::Played(trace); }
};

TEST(SayNumber, SpeaksTheWordsOfEachNumber) {
  // Tens and units follow each other without a pause, while a scale word has one on either side.
  // The number itself ends with one more, so 100 ends in two commas and 42 in one. Fractions are
  // cut off, not rounded, and the sign is not spoken.
  const std::pair<double, const char*> cases[] = {
      {0, "sn0 ,"},
      {15, "sn15 ,"},
      {40, "sn40 ,"},
      {42, "sn40 sn2 ,"},
      {100, "sn1 , hundred , ,"},
      {1234, "sn1 , thousand , sn2 , hundred , sn30 sn4 ,"},
      {2001, "sn2 , thousand , sn1 ,"},
      {120000, "sn1 , hundred , sn20 , thousand , ,"},
      {12.7, "sn12 ,"},
      {-42, "sn40 sn2 ,"},
      {12345678,
       "sn2 , million , sn3 , hundred , sn40 sn5 , thousand , sn6 , hundred , sn70 sn8 ,"},
      {2026, "sn2 , thousand , sn20 sn6 ,"},
      {1000000, "sn1 , million , ,"},
      // Ten to nineteen thousand, and the teens after a hundred or thousand.
      {13000, "sn13 , thousand , ,"},
      {15015, "sn15 , thousand , sn15 ,"},
      {115, "sn1 , hundred , sn15 ,"},
      {1013, "sn1 , thousand , sn13 ,"},
  };
  for (const auto& [n, words] : cases) {
    NumberRig rig;
    rig.p.lastKey = "32";  // pending before the call: cleared, does not stop it
    SayNumber(rig.p, n);
    EXPECT_EQ(rig.Heard(), words) << n;
    EXPECT_EQ(rig.p.lastKey, "") << n;
  }
}

TEST(SayNumber, AKeyEndsTheNumberAfterTheWordOrPauseItCameIn) {
  NumberRig during;
  during.desktop.PressOnSound("thousand", "89", 0.01);
  SayNumber(during.p, 1234);
  // The key comes 0.01 s into "thousand", and not even the pause after that word follows. It stays
  // in lastKey for the caller to act on.
  EXPECT_EQ(during.Heard(), "sn1 , thousand");
  EXPECT_EQ(during.p.lastKey, "89");

  NumberRig inPause;
  inPause.desktop.PressOnSound("hundred", "78", 0.07);  // after the word, in the pause
  SayNumber(inPause.p, 1234);
  EXPECT_EQ(inPause.Heard(), "sn1 , thousand , sn2 , hundred ,");
  EXPECT_EQ(inPause.p.lastKey, "78");
}

}  // namespace
}  // namespace velo
