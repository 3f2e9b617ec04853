// The launcher: the program the player starts and every race program hands
// back to.
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include "desktop/launch_token.h"
#include "launcher/launcher.h"
#include "program_main.h"

// Checks the sound files in the working folder when `--check-sounds` is the only argument, and
// otherwise runs the launcher through RunProgram.
int main(int argc, char** argv) {
  const std::string programName(velo::kLauncherProgram);
  if (argc == 2 && std::strcmp(argv[1], "--check-sounds") == 0) {
    std::error_code error;
    // This overload reports a missing folder through `error` instead of throwing, so it ends in a
    // message and an exit code.
    const auto folder = std::filesystem::current_path(error);
    if (error) {
      std::cerr << programName << ": no working folder to check: " << error.message() << "\n";
      return velo::kExitNoDesktop;
    }
    return velo::CheckSoundFiles(folder, std::cout);
  }
  return velo::RunProgram(argc, argv, programName,
                          [](velo::Desktop& desktop, const velo::SoundFactory& sound) {
                            return velo::RunLauncher(desktop, sound);
                          });
}
