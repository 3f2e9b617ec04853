#include "desktop/x11_link.h"

#include <SDL_syswm.h>

#include <array>
#include <utility>

#if VELO7_HAVE_X11
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>

#include "desktop/wake_pipe.h"
#endif

namespace velo {

std::optional<SDL_Scancode> ScancodeOfEvdevKeycode(unsigned keycode) {
  // The kernel's key numbers, stable across keyboard layouts.
  // clang-format off
  static constexpr std::pair<unsigned, SDL_Scancode> kKeys[] = {
      {1, SDL_SCANCODE_ESCAPE},       {2, SDL_SCANCODE_1},
      {3, SDL_SCANCODE_2},            {4, SDL_SCANCODE_3},
      {5, SDL_SCANCODE_4},            {6, SDL_SCANCODE_5},
      {7, SDL_SCANCODE_6},            {8, SDL_SCANCODE_7},
      {9, SDL_SCANCODE_8},            {10, SDL_SCANCODE_9},
      {11, SDL_SCANCODE_0},           {12, SDL_SCANCODE_MINUS},
      {13, SDL_SCANCODE_EQUALS},      {14, SDL_SCANCODE_BACKSPACE},
      {15, SDL_SCANCODE_TAB},         {16, SDL_SCANCODE_Q},
      {17, SDL_SCANCODE_W},           {18, SDL_SCANCODE_E},
      {19, SDL_SCANCODE_R},           {20, SDL_SCANCODE_T},
      {21, SDL_SCANCODE_Y},           {22, SDL_SCANCODE_U},
      {23, SDL_SCANCODE_I},           {24, SDL_SCANCODE_O},
      {25, SDL_SCANCODE_P},           {26, SDL_SCANCODE_LEFTBRACKET},
      {27, SDL_SCANCODE_RIGHTBRACKET}, {28, SDL_SCANCODE_RETURN},
      {30, SDL_SCANCODE_A},           {31, SDL_SCANCODE_S},
      {32, SDL_SCANCODE_D},           {33, SDL_SCANCODE_F},
      {34, SDL_SCANCODE_G},           {35, SDL_SCANCODE_H},
      {36, SDL_SCANCODE_J},           {37, SDL_SCANCODE_K},
      {38, SDL_SCANCODE_L},           {39, SDL_SCANCODE_SEMICOLON},
      {40, SDL_SCANCODE_APOSTROPHE},  {41, SDL_SCANCODE_GRAVE},
      {43, SDL_SCANCODE_BACKSLASH},   {44, SDL_SCANCODE_Z},
      {45, SDL_SCANCODE_X},           {46, SDL_SCANCODE_C},
      {47, SDL_SCANCODE_V},           {48, SDL_SCANCODE_B},
      {49, SDL_SCANCODE_N},           {50, SDL_SCANCODE_M},
      {51, SDL_SCANCODE_COMMA},       {52, SDL_SCANCODE_PERIOD},
      {53, SDL_SCANCODE_SLASH},       {55, SDL_SCANCODE_KP_MULTIPLY},
      {57, SDL_SCANCODE_SPACE},       {59, SDL_SCANCODE_F1},
      {60, SDL_SCANCODE_F2},          {61, SDL_SCANCODE_F3},
      {62, SDL_SCANCODE_F4},          {63, SDL_SCANCODE_F5},
      {64, SDL_SCANCODE_F6},          {65, SDL_SCANCODE_F7},
      {66, SDL_SCANCODE_F8},          {67, SDL_SCANCODE_F9},
      {68, SDL_SCANCODE_F10},         {70, SDL_SCANCODE_SCROLLLOCK},
      {71, SDL_SCANCODE_KP_7},        {72, SDL_SCANCODE_KP_8},
      {73, SDL_SCANCODE_KP_9},        {74, SDL_SCANCODE_KP_MINUS},
      {75, SDL_SCANCODE_KP_4},        {76, SDL_SCANCODE_KP_5},
      {77, SDL_SCANCODE_KP_6},        {78, SDL_SCANCODE_KP_PLUS},
      {79, SDL_SCANCODE_KP_1},        {80, SDL_SCANCODE_KP_2},
      {81, SDL_SCANCODE_KP_3},        {82, SDL_SCANCODE_KP_0},
      {83, SDL_SCANCODE_KP_PERIOD},   {86, SDL_SCANCODE_NONUSBACKSLASH},
      {87, SDL_SCANCODE_F11},         {88, SDL_SCANCODE_F12},
      {96, SDL_SCANCODE_KP_ENTER},    {98, SDL_SCANCODE_KP_DIVIDE},
      {99, SDL_SCANCODE_PRINTSCREEN}, {102, SDL_SCANCODE_HOME},
      {103, SDL_SCANCODE_UP},         {104, SDL_SCANCODE_PAGEUP},
      {105, SDL_SCANCODE_LEFT},       {106, SDL_SCANCODE_RIGHT},
      {107, SDL_SCANCODE_END},        {108, SDL_SCANCODE_DOWN},
      {109, SDL_SCANCODE_PAGEDOWN},   {110, SDL_SCANCODE_INSERT},
      {111, SDL_SCANCODE_DELETE},     {119, SDL_SCANCODE_PAUSE},
      {127, SDL_SCANCODE_APPLICATION},
  };
  // clang-format on

  constexpr unsigned kEvdevOffset = 8;
  if (keycode < kEvdevOffset) return std::nullopt;
  for (const auto& [kernelKey, scancode] : kKeys) {
    if (kernelKey == keycode - kEvdevOffset) return scancode;
  }
  return std::nullopt;
}

#if VELO7_HAVE_X11

namespace {

// Xlib is looked up when a window is on X11, the way SDL itself loads it, and
// never linked: a program then starts where no X11 library is installed (a
// machine with a text console only, a Wayland desktop without XWayland).
// Under an X11 window SDL has loaded the library already, so this finds that
// same copy.
struct Xlib {
  decltype(&XEventsQueued) eventsQueued = nullptr;
  decltype(&XQueryKeymap) queryKeymap = nullptr;
};

const Xlib& LoadedXlib() {
  static const Xlib xlib = [] {
    Xlib found;
    // Kept loaded for the rest of the program: the display outlives any link.
    void* library = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!library) return found;
    found.eventsQueued =
        reinterpret_cast<decltype(&XEventsQueued)>(::dlsym(library, "XEventsQueued"));
    found.queryKeymap =
        reinterpret_cast<decltype(&XQueryKeymap)>(::dlsym(library, "XQueryKeymap"));
    if (!found.eventsQueued || !found.queryKeymap) found = Xlib{};
    return found;
  }();
  return xlib;
}

}  // namespace

X11Link::X11Link(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
      LoadedXlib().eventsQueued) {
    display_ = info.info.x11.display;
  }
}

bool X11Link::WaitForInput(std::chrono::microseconds longest, int alsoFd) {
  if (!display_) return false;
  auto* display = static_cast<Display*>(display_);
  // Events can already sit in Xlib's queue, read along with some reply; the
  // socket would not show them. Requests still buffered go out first, or
  // their replies and effects would wait for SDL's next look.
  if (LoadedXlib().eventsQueued(display, QueuedAfterFlush) > 0) return true;
  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {alsoFd, POLLIN, 0}};
  const timespec timeout = TimespecOf(longest);
  return ::ppoll(fds, 2, &timeout, nullptr) > 0 && fds[0].revents != 0;
}

std::optional<KeysDownReading> X11Link::ReadKeysDown() {
  if (!display_) return std::nullopt;
  auto* display = static_cast<Display*>(display_);
  std::array<char, 32> bits{};
  LoadedXlib().queryKeymap(display, bits.data());
  KeysDownReading reading;
  for (unsigned keycode = 0; keycode < bits.size() * 8; ++keycode) {
    if ((static_cast<unsigned char>(bits[keycode / 8]) >> (keycode % 8)) & 1u) {
      if (const auto scancode = ScancodeOfEvdevKeycode(keycode)) {
        reading.keysDown.push_back(*scancode);
      }
    }
  }
  // The reply to the query comes after every event the server sent before
  // it, and reading the reply queues those events on our side.
  reading.settled = LoadedXlib().eventsQueued(display, QueuedAfterReading) == 0;
  return reading;
}

#else

X11Link::X11Link(SDL_Window*) {}
bool X11Link::WaitForInput(std::chrono::microseconds, int) {
  return false;
}
std::optional<KeysDownReading> X11Link::ReadKeysDown() {
  return std::nullopt;
}

#endif

}  // namespace velo
