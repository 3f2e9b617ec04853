// The launcher: the program the player starts and every race program hands
// back to.
#include <cstring>
#include <filesystem>
#include <iostream>

#include "launcher/check_sounds.h"
#include "launcher/run_launcher.h"
#include "program_main.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--check-sounds") == 0) {
    std::error_code error;
    const auto folder = std::filesystem::current_path(error);
    if (error) {
      std::cerr << "velo7: no working folder to check: " << error.message() << "\n";
      return 2;
    }
    return velo::CheckSoundFiles(folder, std::cout);
  }
  return velo::RunProgram(argc, argv, "velo7",
                          [](velo::Desktop& desktop, const velo::SoundFactory& sound) {
                            return velo::RunLauncher(desktop, sound);
                          });
}
