#include "program_main.h"

#include <clocale>
#include <filesystem>
#include <memory>

#include "desktop/open_desktop.h"
#include "sound/device_sound.h"

namespace velo {

int RunProgram(int argc, char** argv, const std::string& programName,
               const std::function<int(Desktop&, const SoundFactory&)>& run) {
  // Numbers in files are always written and read with a period.
  std::setlocale(LC_ALL, "C");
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
