#include "race/date_speaking.h"

#include <cctype>

namespace velo {
namespace {

// Position of the first "/" from `from` on, else of the first "-"; npos when
// there is neither.
std::size_t SeparatorAfter(const std::string& date, std::size_t from) {
  const std::size_t slash = date.find('/', from);
  return slash != std::string::npos ? slash : date.find('-', from);
}

std::string After(const std::string& date, std::size_t separator) {
  return separator == std::string::npos ? date : date.substr(separator + 1);
}

}  // namespace

double LeadingNumber(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  double number = 0.0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
    number = number * 10.0 + (text[at] - '0');
  }
  return number;
}

bool SayDate(ResultVoice& voice, const std::string& date) {
  if (!voice.Number(LeadingNumber(date)) || !voice.Wait(1)) return false;
  const std::size_t first = SeparatorAfter(date, 0);
  // The second number is read from the two characters after the separator
  // only (from the start of the text when there is none).
  if (!voice.Number(LeadingNumber(After(date, first).substr(0, 2))) || !voice.Wait(1)) {
    return false;
  }
  const std::size_t second =
      first == std::string::npos ? std::string::npos : SeparatorAfter(date, first + 1);
  double year = LeadingNumber(After(date, second));
  if (year < 2000) year += 2000;
  return voice.Number(year);
}

}  // namespace velo
