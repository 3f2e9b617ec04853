/*
 * Lower-cases a copy of the command line and searches that, which works because the token itself
 * is all lower case.
 */
#include "desktop/launch_token.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace velo {

bool HasLaunchToken(std::string_view commandLine) {
  std::string lowered(commandLine);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered.find(kLaunchToken) != std::string::npos;
}

}  // namespace velo
