#include "desktop/clock.h"

#include <chrono>
#include <clocale>
#include <regex>

namespace velo {

double SecondsSinceLocalMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t whole = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&whole, &local);
  const auto fraction = now - std::chrono::system_clock::from_time_t(whole);
  double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                   std::chrono::duration<double>(fraction).count();
  if (seconds >= kSecondsPerDay) seconds -= kSecondsPerDay;  // leap second
  if (seconds < 0) seconds += kSecondsPerDay;
  return seconds;
}

double TimerElapsed(double start, double now) {
  return now < start ? now + kSecondsPerDay - start : now - start;
}

std::string ShortDateFromLocale(const std::tm& today, const std::string& localeDate) {
  static const std::regex shape(R"(^\s*(\d{1,2})\s*([/-])\s*(\d{1,2})\s*[/-]\s*(\d{2}|\d{4})\s*$)");
  const int year = today.tm_year + 1900;
  std::smatch parts;
  if (std::regex_match(localeDate, parts, shape)) {
    const int last = std::stoi(parts[4].str());
    if (last == year || last == year % 100) return localeDate;
  }
  return std::to_string(today.tm_mon + 1) + "/" + std::to_string(today.tm_mday) + "/" +
         std::to_string(year);
}

std::string TodayShortDateLocal() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Only the date format of the user's locale is wanted; the rest of the
  // program keeps the "C" locale so numbers are always written with a period.
  locale_t userLocale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  char text[64] = {0};
  if (userLocale != static_cast<locale_t>(0)) {
    strftime_l(text, sizeof text, "%x", &local, userLocale);
    freelocale(userLocale);
  } else {
    std::strftime(text, sizeof text, "%x", &local);
  }
  return ShortDateFromLocale(local, text);
}

}  // namespace velo
