// The local time and the user's date format on Windows.
#include <windows.h>

#include <ctime>
#include <iterator>
#include <string>

#include "desktop/clock.h"

namespace velo {
namespace {

std::string Utf8(const wchar_t* text) {
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return {};
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), bytes, nullptr, nullptr);
  narrow.pop_back();  // the terminating zero
  return narrow;
}

}  // namespace

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  localtime_s(&local, &when);
  return local;
}

std::string TodayShortDateLocal() {
  const std::tm local = LocalTime(std::time(nullptr));
  SYSTEMTIME day{};
  day.wYear = static_cast<WORD>(local.tm_year + 1900);
  day.wMonth = static_cast<WORD>(local.tm_mon + 1);
  day.wDay = static_cast<WORD>(local.tm_mday);
  day.wDayOfWeek = static_cast<WORD>(local.tm_wday);
  // The short date the user chose in the region settings, which need not be
  // the one of the user's language.
  wchar_t text[96] = {0};
  const int written = ::GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &day, nullptr,
                                        text, static_cast<int>(std::size(text)), nullptr);
  return ShortDateFromLocale(local, written > 0 ? Utf8(text) : std::string());
}

}  // namespace velo
