#pragma once

#include <memory>
#include <string>

#include "desktop/desktop.h"

namespace velo {

// The desktop of a real run of the program `programName`: a maximised SDL
// window when there is a display; the terminal when there is none but
// standard input is a terminal. With neither it prints one line on standard
// error, naming the program, and returns nullptr.
std::unique_ptr<Desktop> OpenDesktop(const std::string& programName, int argc, char** argv);

}  // namespace velo
