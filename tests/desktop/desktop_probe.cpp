// Opens the live desktop and reports what it does, one line each on standard
// output: which desktop opened, the keys received, and how it ended. For
// trying the desktop by hand and for the end-to-end tests.
//
//   desktop_probe [--name NAME] [--title LINE] [--retitle-on KEY LINE]
//                 [--throw-on KEY] [--with-audio] [--wait SECONDS]
//                 [--program NAME] [--start-on KEY ARGUMENTS...] [--virtual-pad]
//
// --start-on starts another probe (or the program NAME beside it) with the
// rest of the command line as its arguments when KEY comes, and ends, the
// way the launcher hands over to a race program. --with-audio starts SDL's audio part (its dummy
// driver) after the desktop, as the audio device does, and reports whether it outlives the desktop.
// --wait makes it wait for keys the way a prompt does, up to SECONDS at a time, instead of yielding
// a millisecond at a time. --virtual-pad plugs in a controller that exists only inside the probe,
// which presses A, then holds the stick left for 0.4 s, and the probe ends with "pad done".
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop/open_desktop.h"
#include "desktop/sdl_desktop.h"
#include "desktop/terminal_desktop.h"
#include "support/virtual_pad.h"

namespace {

struct ProbeOptions {
  std::string name = "probe";
  std::string title = " Velo 7 desktop probe ";
  std::string retitleKey;
  std::string retitleLine;
  std::string throwKey;
  std::string startKey;
  std::string startProgram = "desktop_probe";
  std::string startArguments;
  bool withAudio = false;
  bool virtualPad = false;
  double waitSeconds = 0.0;
};

ProbeOptions ReadOptions(int argc, char** argv) {
  ProbeOptions options;
  const std::vector<std::string> words(argv + 1, argv + argc);
  for (size_t i = 0; i < words.size(); ++i) {
    const bool hasValue = i + 1 < words.size();
    if (words[i] == "--name" && hasValue) {
      options.name = words[++i];
    } else if (words[i] == "--title" && hasValue) {
      options.title = words[++i];
    } else if (words[i] == "--retitle-on" && i + 2 < words.size()) {
      options.retitleKey = words[++i];
      options.retitleLine = words[++i];
    } else if (words[i] == "--throw-on" && hasValue) {
      options.throwKey = words[++i];
    } else if (words[i] == "--wait" && hasValue) {
      options.waitSeconds = std::stod(words[++i]);
    } else if (words[i] == "--virtual-pad") {
      options.virtualPad = true;
    } else if (words[i] == "--with-audio") {
      options.withAudio = true;
    } else if (words[i] == "--program" && hasValue) {
      options.startProgram = words[++i];
    } else if (words[i] == "--start-on" && hasValue) {
      options.startKey = words[++i];
      for (++i; i < words.size(); ++i) options.startArguments += words[i] + " ";
    }
  }
  return options;
}

void Report(const ProbeOptions& options, const std::string& line) {
  std::printf("%s %s\n", options.name.c_str(), line.c_str());
  std::fflush(stdout);
}

// The virtual controller's script, by seconds since it was plugged in:
// A pressed and released, then the stick held left for 0.4 s. True once
// it is over.
bool PlayPad(velo::testing::VirtualPad& pad, double seconds, int& stage) {
  const struct {
    double at;
    void (*act)(velo::testing::VirtualPad&);
  } kScript[] = {
      {0.3, [](velo::testing::VirtualPad& p) { p.Button(SDL_CONTROLLER_BUTTON_A, true); }},
      {0.4, [](velo::testing::VirtualPad& p) { p.Button(SDL_CONTROLLER_BUTTON_A, false); }},
      {0.5, [](velo::testing::VirtualPad& p) { p.Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000); }},
      {0.9, [](velo::testing::VirtualPad& p) { p.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0); }},
  };
  for (; stage < 4 && kScript[stage].at <= seconds; ++stage) kScript[stage].act(pad);
  return stage == 4 && seconds > 1.2;
}

}  // namespace

int main(int argc, char** argv) {
  const ProbeOptions options = ReadOptions(argc, argv);
  auto desktop = velo::OpenDesktop("desktop_probe", argc, argv);
  if (!desktop) return 2;
  const bool window = dynamic_cast<velo::SdlDesktop*>(desktop.get()) != nullptr;
  Report(options, window ? "window" : "terminal");
  if (options.withAudio) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) Report(options, "no audio");
  }

  std::vector<std::string> pending;
  desktop->SetKeyHandler([&](const std::string& key) { pending.push_back(key); });
  desktop->ShowTitle(options.title);
  std::unique_ptr<velo::testing::VirtualPad> pad;
  if (options.virtualPad) pad = std::make_unique<velo::testing::VirtualPad>();
  int padStage = 0;
  try {
    desktop->Yield();
    Report(options, "ready");
    // The script's clock starts once the window has taken the controller in.
    const auto padPlugged = std::chrono::steady_clock::now();
    for (;;) {
      if (pad) {
        const std::chrono::duration<double> since = std::chrono::steady_clock::now() - padPlugged;
        if (PlayPad(*pad, since.count(), padStage)) {
          Report(options, "pad done");
          return 0;
        }
      }
      if (options.waitSeconds > 0.0) {
        desktop->WaitForInput(options.waitSeconds);
      } else {
        desktop->Yield();
      }
      for (const std::string& key : pending) {
        Report(options, "key " + key);
        if (key == options.retitleKey) desktop->ShowTitle(options.retitleLine);
        if (key == options.throwKey) throw std::runtime_error("probe asked to throw");
        if (key == options.startKey) {
          const bool started = desktop->StartProgram(options.startProgram, options.startArguments);
          Report(options, started ? "started" : "not started");
          return 0;
        }
      }
      pending.clear();
    }
  } catch (const velo::ProgramEnd& end) {
    Report(options, "end " + std::to_string(end.exitCode));
    desktop.reset();
    if (options.withAudio) {
      Report(options, SDL_WasInit(SDL_INIT_AUDIO) ? "audio still up" : "audio gone");
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return end.exitCode;
  }
}
