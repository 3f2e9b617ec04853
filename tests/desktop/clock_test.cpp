/*
 * Checks the time helpers and the random numbers with fixed inputs, so nothing depends on the real
 * clock or date.
 */
#include "desktop/clock.h"

#include <gtest/gtest.h>

#include "desktop/chance.h"

namespace velo {
namespace {

TEST(Clock, ElapsedTimeSpansMidnight) {
  EXPECT_DOUBLE_EQ(TimerElapsed(100.0, 102.5), 2.5);
  // The timer starts again at midnight, after 86400 s: 10 s before it and 5 s after make 15.
  EXPECT_DOUBLE_EQ(TimerElapsed(86390.0, 5.0), 15.0);
}

// A wait never ends before the time asked (a sound's end would be looked
// for again at once) and never runs past its longest (signals are looked
// for that often).
TEST(Clock, WaitsRoundUpToTheirStepWithinTheirBounds) {
  using std::chrono::microseconds;
  const microseconds ms(1000), longest(50'000);
  struct Case {
    double seconds;
    microseconds finest, wait;
  };
  // 0.0353215 s is 35.3 steps of 1 ms and rounds up to 36, while an exact 2 ms must not grow to 3.
  // Zero and negative times still wait one step, and 3 s is cut to the longest.
  const Case cases[] = {

      {0.0353215, ms, microseconds(36'000)},
      {0.002, ms, ms * 2},
      {0.0, microseconds(1), microseconds(1)},
      {-1.0, ms, ms},
      {3.0, ms, longest},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WaitOf(c.seconds, c.finest, longest).count(), c.wait.count()) << c.seconds;
  }
}

TEST(Clock, ShortDateKeepsTheLocaleFormOnlyWhenTheYearComesLast) {
  std::tm today{};
  // tm_year counts from 1900 and tm_mon from 0, so this is 13 December 2026.
  today.tm_year = 2026 - 1900;
  today.tm_mon = 11;
  today.tm_mday = 13;
  struct Case {
    const char* locale;
    const char* expected;
  };
  // Year-first, dotted and empty forms, and one naming another year, all fall back to
  // month/day/year.
  const Case cases[] = {
      {"12/13/26", "12/13/26"},      {"13/12/2026", "13/12/2026"},
      {"13-12-2026", "13-12-2026"},  {"2026-12-13", "12/13/2026"},
      {"2026/12/13", "12/13/2026"},  {"13.12.26", "12/13/2026"},
      {"", "12/13/2026"},            {"13/12/1999", "12/13/2026"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShortDateFromLocale(today, c.locale), c.expected) << c.locale;
  }
}

TEST(Chance, SameSeedSameNumbersAllInTheUnitRange) {
  Chance a(43200.25), b(43200.25), c(43200.5);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const double x = a.Next();
    EXPECT_EQ(x, b.Next());
    EXPECT_GE(x, 0.0);
    EXPECT_LT(x, 1.0);
    differs = differs || x != c.Next();
  }
  EXPECT_TRUE(differs);
  int counts[4] = {};
  for (int i = 0; i < 4000; ++i) ++counts[a.Whole(4, 0)];
  // 4000 draws over four values average 1000 each. The seed is fixed, so the counts are the same
  // on every run.
  for (int count : counts) EXPECT_NEAR(count, 1000, 150);
}

}  // namespace
}  // namespace velo
