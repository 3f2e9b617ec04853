#include "program_main.h"

#include <clocale>

#include "audio/device_sound.h"
#include "desktop/open_desktop.h"

namespace velo {

int RunProgram(int argc, char** argv, const std::string& programName,
               const std::function<int(Desktop&, const SoundFactory&)>& run) {
  // Numbers in files are always written and read with a period.
  std::setlocale(LC_ALL, "C");
  auto desktop = OpenDesktop(argc, argv);
  if (!desktop) return 2;
  const auto folder = desktop->Folder();
  const SoundFactory sound = [folder, programName] {
    return OpenDeviceSound(folder, programName);
  };
  try {
    return run(*desktop, sound);
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  }
}

}  // namespace velo
