#include "desktop/sdl_desktop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "desktop/clock.h"
#include "desktop/pc_keyboard.h"

namespace velo {
namespace {

// A flood of events (a mouse moving fast) must not keep one Yield from
// returning; whatever is left waits for the next one.
constexpr int kMostEventsPerYield = 256;
// SDL turns SIGTERM and SIGINT into a quit event only when it pumps; without
// input from the display it is still asked this often. No wait lasts longer,
// so the program ends this promptly on a signal however long it waits.
constexpr auto kQuietPumpInterval = std::chrono::milliseconds(50);
constexpr std::chrono::microseconds kMillisecond(1000);
// Controllers tell nothing to the window system; SDL reads them when it
// pumps. While one is plugged in it is read this often (a usual
// controller's own report rate), so a press or a held stick's repeat
// reaches the game as promptly as a key.
constexpr auto kControllerPollInterval = std::chrono::milliseconds(8);
constexpr const char* kFirstCaption = "Velo 7";

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool IsRealDisplay(const char* driver) {
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

}  // namespace

std::unique_ptr<SdlDesktop> SdlDesktop::Open(std::string programName, std::string commandLine,
                                             std::string& whyNot) {
  // Without this SDL puts a GPU renderer behind the window surface, which
  // takes a quarter of a second to start for one line of text.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Only video is ours: the audio device starts and stops its own part of
  // SDL, so SDL_Init and SDL_Quit, which touch every part, are not used.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    whyNot = SDL_GetError();
    return nullptr;
  }
  if (!IsRealDisplay(SDL_GetCurrentVideoDriver())) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // Sized to the screen as well as maximised, so that it still fills the
  // screen where no window manager maximises it.
  SDL_Rect area{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &area);
  SDL_Window* window =
      SDL_CreateWindow(kFirstCaption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, area.w,
                       area.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_MAXIMIZED);
  if (!window) {
    whyNot = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::unique_ptr<SdlDesktop>(
      new SdlDesktop(std::move(programName), std::move(commandLine), window));
}

SdlDesktop::SdlDesktop(std::string programName, std::string commandLine, SDL_Window* window)
    : LiveDesktop(std::move(programName), std::move(commandLine)), window_(window), link_(window) {
  // Keys only: no input method composing text, no stream of mouse motion.
  SDL_StopTextInput();
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  // The program that started this one has ended; this window must get the
  // keys without the player reaching for the mouse.
  SDL_RaiseWindow(window_);
  NoteKeysHeldElsewhere();
}

SdlDesktop::~SdlDesktop() {
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlDesktop::ShowTitle(const std::string& titleLine) {
  titleLine_ = titleLine;
  SDL_SetWindowTitle(window_, titleLine_.c_str());
  // Drawn in the next Yield, like every other repaint: the first drawing
  // sets up the window's frame buffer, which takes tens of milliseconds that
  // the program's start need not wait for.
  needsPaint_ = true;
}

void SdlDesktop::Yield() {
  RunQueue(kMillisecond);
}

std::chrono::microseconds SdlDesktop::WaitTime(double longestSeconds,
                                               std::chrono::microseconds finest) {
  // A key held over from the program before is looked for every
  // millisecond until it is released (no event tells of that), so a wait
  // for input stays short meanwhile.
  if (heldKeys_.WaitingForRelease()) return kMillisecond;
  if (controllers_.Count() > 0) {
    double longest = longestSeconds;
    if (const auto repeat = controllers_.NextRepeat()) {
      longest = std::min(longest, std::max(*repeat - SteadySeconds(), 0.0));
    }
    return WaitOf(longest, finest, kControllerPollInterval);
  }
  return WaitOf(longestSeconds, finest, kQuietPumpInterval);
}

void SdlDesktop::WaitForInput(double longestSeconds) {
  RunQueue(WaitTime(longestSeconds, kMillisecond));
}

void SdlDesktop::WaitForAudio(double longestSeconds) {
  // Only the window link's wait can also be woken; SDL's own wait cannot,
  // so without the link the end of a sound is looked for every millisecond.
  // With it the wait ends to the microsecond at the end the program asked
  // for: back-to-back pause units keep their length in the program's time,
  // not only in what is heard.
  RunQueue(link_.Active() ? WaitTime(longestSeconds, std::chrono::microseconds(1)) : kMillisecond,
           true);
}

void SdlDesktop::RunQueue(std::chrono::microseconds longestWait, bool endsOnWake) {
  if (ending_) throw ProgramEnd{0};
  WaitForEvents(longestWait, endsOnWake);
  SDL_Event event;
  for (int handled = 0; handled < kMostEventsPerYield &&
                        SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
       ++handled) {
    Handle(event);
  }
  if (heldKeys_.WaitingForRelease()) LookForReleasedKeys();
  DeliverControllerKeys();
  if (needsPaint_) {
    painter_.Paint(window_, titleLine_);
    needsPaint_ = false;
  }
  // Closing the window, SIGTERM and SIGINT (which SDL turns into a quit
  // event) all end the program by unwinding to main.
  if (ending_) throw ProgramEnd{0};
}

void SdlDesktop::WaitForEvents(std::chrono::microseconds longestWait, bool endsOnWake) {
  if (!link_.Active()) {
    SDL_WaitEventTimeout(
        nullptr,
        static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(longestWait).count()));
    return;
  }
  const bool queued = SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
  // Wakes that came while nobody waited on a sound are kept for the next
  // such wait, which then looks at the clock once more than needed.
  const bool input = queued || link_.WaitForInput(longestWait, endsOnWake);
  const auto now = std::chrono::steady_clock::now();
  const auto pumpInterval = controllers_.Count() > 0
                                ? std::chrono::milliseconds(kControllerPollInterval)
                                : std::chrono::milliseconds(kQuietPumpInterval);
  if (input || now - lastPump_ >= pumpInterval) {
    lastPump_ = now;
    SDL_PumpEvents();
  }
}

void SdlDesktop::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      ending_ = true;
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key);
      break;
    case SDL_KEYUP:
      heldKeys_.KeyUp(event.key.keysym.scancode);
      break;
    default:
      controllers_.Handle(event, SteadySeconds());
      break;
  }
}

void SdlDesktop::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      ending_ = true;
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      needsPaint_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      NoteKeysHeldElsewhere();
      break;
    default:
      break;
  }
}

void SdlDesktop::HandleKeyDown(const SDL_KeyboardEvent& event) {
  const SDL_Keysym& key = event.keysym;
  if (!heldKeys_.KeyDown(key.scancode, event.repeat != 0)) return;
  const auto code = VirtualKeyCode(key.scancode, key.sym, (key.mod & KMOD_NUM) != 0);
  if (code && !ending_) DeliverKey(std::to_string(*code), keyHandler_);
}

void SdlDesktop::DeliverControllerKeys() {
  // Through the same handler as the keyboard's keys: a controller's press is
  // a key like any other to the game.
  for (const int code : controllers_.Take(SteadySeconds())) {
    if (keyHandler_ && !ending_) keyHandler_(std::to_string(code));
  }
}

void SdlDesktop::NoteKeysHeldElsewhere() {
  std::vector<SDL_Scancode> down;
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  for (int scancode = 0; scancode < count; ++scancode) {
    if (state[scancode]) down.push_back(static_cast<SDL_Scancode>(scancode));
  }
  if (const auto reading = link_.ReadKeysDown()) {
    down.insert(down.end(), reading->keysDown.begin(), reading->keysDown.end());
  }
  heldKeys_.HeldElsewhere(down);
}

void SdlDesktop::LookForReleasedKeys() {
  // Where the window system cannot be asked, the key-up SDL reports is the
  // only sign of release, and HeldKeyFilter takes that already.
  const auto reading = link_.ReadKeysDown();
  if (reading && reading->settled) heldKeys_.StillDown(reading->keysDown);
}

}  // namespace velo
