#pragma once

#include <string>

#include "race/result_voice.h"

namespace velo {

// The leading whole number of a text after any blanks; 0 when there is none.
double LeadingNumber(const std::string& text);

// Speaks a record's date as stored: three numbers separated by "/" or "-",
// the year last, a year below 2000 spoken with 2000 added ("2/02/01" is two,
// two, two thousand one). Returns false when a key cut it short.
bool SayDate(ResultVoice& voice, const std::string& date);

}  // namespace velo
