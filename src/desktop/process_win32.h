#pragma once

#include <string>

namespace velo {

// One argument of a command line, written so that the started program's C
// runtime splits it back out as it was: left as it is when it has no blank
// and no quote, else in quotes, with each quote inside escaped and the
// backslashes before a quote (or before the closing one) doubled.
std::wstring QuotedForCommandLine(const std::wstring& word);

}  // namespace velo
