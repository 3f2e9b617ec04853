#include "program_main.h"

#include <clocale>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>

#include "desktop/open_desktop.h"
#include "sound/device_sound.h"

namespace velo {

int RunProgram(int argc, char** argv, const std::string& programName,
               const std::function<int(Desktop&, const SoundFactory&)>& run) {
  // Numbers in files are always written and read with a period.
  std::setlocale(LC_ALL, "C");
  // Asked alone, so a launch token on the command line is never mistaken for
  // it; answered before a window or the sound device is opened.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    // The same in every program: the build sets it from the file VERSION.
    std::cout << "Velo 7 " << VELO7_VERSION << std::endl;
    return kExitOk;
  }
  auto desktop = OpenDesktop(programName, argc, argv);
  if (!desktop) return kExitNoDesktop;
  const auto folder = desktop->Folder();
  // Every sound control is gone before the desktop: `run` makes and destroys
  // them, even when the program ends by unwinding out of it.
  Desktop* const woken = desktop.get();
  const SoundFactory sound = [folder, programName, woken] {
    return OpenDeviceSound(folder, programName, [woken] { woken->Wake(); });
  };
  try {
    return run(*desktop, sound);
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  }
}

}  // namespace velo
