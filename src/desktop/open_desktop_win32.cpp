// The desktop of a real run on Windows: always the window. There is no
// terminal mode: the programs are window programs, started from Explorer
// without a console.
#include <SDL_messagebox.h>

#include <cstdio>
#include <string>

#include "desktop/live_desktop.h"
#include "desktop/open_desktop.h"
#include "desktop/sdl_desktop.h"

namespace velo {

std::unique_ptr<Desktop> OpenDesktop(const std::string& programName, int argc, char** argv) {
  std::string whyNoWindow;
  if (auto window = SdlDesktop::Open(programName, JoinArguments(argc, argv), whyNoWindow)) {
    return window;
  }
  const std::string line = programName + ": no window could be opened" +
                           (whyNoWindow.empty() ? "" : " (" + whyNoWindow + ")") +
                           ", so the game cannot be played here";
  // Standard error reaches a script that redirected it; a window program
  // started from Explorer has nowhere to show it, so the player gets a
  // message box as well, which screen readers read aloud. It waits for OK,
  // and the program ends after it.
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Velo 7", line.c_str(), nullptr);
  return nullptr;
}

}  // namespace velo
