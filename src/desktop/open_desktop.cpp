#include "desktop/open_desktop.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "desktop/live_desktop.h"
#include "desktop/sdl_desktop.h"
#include "desktop/terminal_desktop.h"

namespace velo {
namespace {

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

}  // namespace

std::unique_ptr<Desktop> OpenDesktop(const std::string& programName, int argc, char** argv) {
  const std::string commandLine = JoinArguments(argc, argv);
  std::string whyNoWindow;
  // Without a display named SDL would try the console's framebuffer, which
  // is not where a player at a text console expects the game.
  if (Named("DISPLAY") || Named("WAYLAND_DISPLAY")) {
    if (auto window = SdlDesktop::Open(programName, commandLine, whyNoWindow)) return window;
  }
  const std::string because = whyNoWindow.empty() ? "" : " (" + whyNoWindow + ")";
  if (::isatty(STDIN_FILENO)) {
    try {
      auto terminal = std::make_unique<TerminalDesktop>(programName, commandLine);
      if (!whyNoWindow.empty()) {
        std::fprintf(stderr, "%s: no window%s; playing in the terminal\n", programName.c_str(),
                     because.c_str());
      }
      return terminal;
    } catch (const std::runtime_error&) {
      // Falls through to the message below.
    }
  }
  std::fprintf(stderr, "%s: no display to open a window on%s, and no terminal to read keys from\n",
               programName.c_str(), because.c_str());
  return nullptr;
}

}  // namespace velo
