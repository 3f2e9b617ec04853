/*
 * Turns clock readings into waits, elapsed times and dates. Timer readings restart at midnight,
 * which TimerElapsed makes up for when it subtracts two of them. The date functions take a text
 * apart only to judge its shape, and hand it back unchanged when it fits.
 */
#include "desktop/clock.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <vector>

namespace velo {

std::chrono::microseconds WaitOf(double longestSeconds, std::chrono::microseconds finest,
                                 std::chrono::microseconds longest) {
  const double seconds =
      std::clamp(longestSeconds, 0.0, std::chrono::duration<double>(longest).count());
  const auto wait =
      std::chrono::ceil<std::chrono::microseconds>(std::chrono::duration<double>(seconds));
  // Rounds up in whole steps: 12300 microseconds with a finest of 1000 become 13299 / 1000 = 13
  // steps, or 13000.
  const auto rounded = (wait + finest - std::chrono::microseconds(1)) / finest * finest;
  // A wait of zero still becomes one step. The inner max keeps the upper bound from falling below
  // the lower one, which std::clamp does not allow.
  return std::clamp(rounded, finest, std::max(finest, longest));
}

double SecondsSinceLocalMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t whole = std::chrono::system_clock::to_time_t(now);
  const std::tm local = LocalTime(whole);
  const auto fraction = now - std::chrono::system_clock::from_time_t(whole);
  double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                   std::chrono::duration<double>(fraction).count();
  if (seconds >= kSecondsPerDay) seconds -= kSecondsPerDay;  // leap second
  // The conversion to whole seconds may round up, leaving a negative fraction: just before
  // midnight, 0 - 0.2 becomes 86399.8.
  if (seconds < 0) seconds += kSecondsPerDay;
  return seconds;
}

double TimerElapsed(double start, double now) {
  // From 86390 to 5 is 15 seconds. Only one midnight can be made up for, so the span must be
  // shorter than a day.
  return now < start ? now + kSecondsPerDay - start : now - start;
}

namespace {

// The numbers of a date written as digits separated by "/" or "-" (blanks
// allowed around them); empty when the text has any other shape.
std::vector<int> DateNumbers(const std::string& text) {
  std::vector<int> numbers;
  std::size_t at = 0;
  const auto skipBlanks = [&] {
    while (at < text.size() && text[at] == ' ') ++at;
  };
  for (;;) {
    skipBlanks();
    const std::size_t start = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) &&
           at - start < 5) {
      ++at;
    }
    // The loop above takes a fifth digit just so that a longer run is refused here; four digits at
    // most also keep std::stoi in range.
    if (at == start || at - start > 4) return {};
    numbers.push_back(std::stoi(text.substr(start, at - start)));
    skipBlanks();
    if (at == text.size()) return numbers;
    if (text[at] != '/' && text[at] != '-') return {};
    ++at;
  }
}

}  // namespace

std::string ShortDateFromLocale(const std::tm& today, const std::string& localeDate) {
  const int year = today.tm_year + 1900;
  const auto numbers = DateNumbers(localeDate);
  // In 2024, "05/03/24" is kept, while "2024-03-05" ends in 5 and is rewritten as "3/5/2024".
  if (numbers.size() == 3 && (numbers[2] == year || numbers[2] == year % 100)) {
    return localeDate;
  }
  return std::to_string(today.tm_mon + 1) + "/" + std::to_string(today.tm_mday) + "/" +
         std::to_string(year);
}

}  // namespace velo
