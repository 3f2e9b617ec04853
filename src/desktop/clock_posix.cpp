// The local time and the user's date format on Linux and other POSIX systems.
#include <clocale>
#include <ctime>
#include <string>

#include "desktop/clock.h"

namespace velo {

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}

std::string TodayShortDateLocal() {
  const std::tm local = LocalTime(std::time(nullptr));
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
