#pragma once

#include <chrono>
#include <ctime>
#include <string>

namespace velo {

constexpr double kSecondsPerDay = 86400.0;

// Wall-clock seconds since local midnight, with a fraction.
double SecondsSinceLocalMidnight();

// The local calendar time of `when`.
std::tm LocalTime(std::time_t when);

// Seconds from `start` to `now`, both timer readings (seconds since midnight).
// A reading smaller than the start means midnight has passed in between, so
// a wait or a race that spans midnight still measures its true length.
double TimerElapsed(double start, double now);

// A wait of up to `longestSeconds`, rounded up to a whole number of
// `finest` (one at least) and no longer than `longest`: input is waited for
// in whole milliseconds, the end of a sound to the microsecond.
std::chrono::microseconds WaitOf(double longestSeconds, std::chrono::microseconds finest,
                                 std::chrono::microseconds longest);

// Today's date as three numbers separated by "/" or "-", the year last.
// `localeDate` is the locale's own short date for `today`; it is used when it
// has that shape, else month/day/year with a four-digit year. A locale whose
// short date puts the year first would otherwise have its day read as a year.
std::string ShortDateFromLocale(const std::tm& today, const std::string& localeDate);

// ShortDateFromLocale for the local date now, with the system's locale.
std::string TodayShortDateLocal();

}  // namespace velo
