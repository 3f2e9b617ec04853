#pragma once

#include <memory>

#include "desktop/desktop.h"

namespace velo {

// The desktop of a real run: a maximised SDL window when there is a display;
// the terminal when there is none but standard input is a terminal. With
// neither it prints one line on standard error and returns nullptr.
std::unique_ptr<Desktop> OpenDesktop(int argc, char** argv);

}  // namespace velo
