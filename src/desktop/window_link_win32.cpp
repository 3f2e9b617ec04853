// The window link on Windows: waits sleep on the thread's message queue and
// an event that the audio device sets, and the keys are read from the
// system's own key state.
#include <SDL_syswm.h>
#include <windows.h>

#include <chrono>

#include "desktop/window_link.h"
#include "desktop/window_link_win32.h"

namespace velo {
namespace {

// A key of the game's keyboard by where it sits: its set-1 scan code, which
// names the same key whatever the layout, or, for keys whose virtual-key
// code is the same on every layout, that code.
struct KeyPlace {
  unsigned scanCode;
  unsigned virtualKey;
  SDL_Scancode scancode;
};

// Keys of the keypad report the navigation key of the same place while Num
// Lock is off (the point, Delete); either way the key is down. (The
// navigation block's own keys share those codes, so holding one also counts
// its keypad twin as held, which only delays that key until both are up.)
struct KeypadKey {
  unsigned digitKey;
  unsigned navigationKey;
  SDL_Scancode scancode;
};

constexpr KeyPlace kKeys[] = {
    {0, VK_ESCAPE, SDL_SCANCODE_ESCAPE},
    {0x02, 0, SDL_SCANCODE_1},
    {0x03, 0, SDL_SCANCODE_2},
    {0x04, 0, SDL_SCANCODE_3},
    {0x05, 0, SDL_SCANCODE_4},
    {0x06, 0, SDL_SCANCODE_5},
    {0x07, 0, SDL_SCANCODE_6},
    {0x08, 0, SDL_SCANCODE_7},
    {0x09, 0, SDL_SCANCODE_8},
    {0x0A, 0, SDL_SCANCODE_9},
    {0x0B, 0, SDL_SCANCODE_0},
    {0x0C, 0, SDL_SCANCODE_MINUS},
    {0x0D, 0, SDL_SCANCODE_EQUALS},
    {0x10, 0, SDL_SCANCODE_Q},
    {0x11, 0, SDL_SCANCODE_W},
    {0x12, 0, SDL_SCANCODE_E},
    {0x13, 0, SDL_SCANCODE_R},
    {0x14, 0, SDL_SCANCODE_T},
    {0x15, 0, SDL_SCANCODE_Y},
    {0x16, 0, SDL_SCANCODE_U},
    {0x17, 0, SDL_SCANCODE_I},
    {0x18, 0, SDL_SCANCODE_O},
    {0x19, 0, SDL_SCANCODE_P},
    {0x1A, 0, SDL_SCANCODE_LEFTBRACKET},
    {0x1B, 0, SDL_SCANCODE_RIGHTBRACKET},
    {0x1E, 0, SDL_SCANCODE_A},
    {0x1F, 0, SDL_SCANCODE_S},
    {0x20, 0, SDL_SCANCODE_D},
    {0x21, 0, SDL_SCANCODE_F},
    {0x22, 0, SDL_SCANCODE_G},
    {0x23, 0, SDL_SCANCODE_H},
    {0x24, 0, SDL_SCANCODE_J},
    {0x25, 0, SDL_SCANCODE_K},
    {0x26, 0, SDL_SCANCODE_L},
    {0x27, 0, SDL_SCANCODE_SEMICOLON},
    {0x28, 0, SDL_SCANCODE_APOSTROPHE},
    {0x29, 0, SDL_SCANCODE_GRAVE},
    {0x2B, 0, SDL_SCANCODE_BACKSLASH},
    {0x2C, 0, SDL_SCANCODE_Z},
    {0x2D, 0, SDL_SCANCODE_X},
    {0x2E, 0, SDL_SCANCODE_C},
    {0x2F, 0, SDL_SCANCODE_V},
    {0x30, 0, SDL_SCANCODE_B},
    {0x31, 0, SDL_SCANCODE_N},
    {0x32, 0, SDL_SCANCODE_M},
    {0x33, 0, SDL_SCANCODE_COMMA},
    {0x34, 0, SDL_SCANCODE_PERIOD},
    {0x35, 0, SDL_SCANCODE_SLASH},
    {0x56, 0, SDL_SCANCODE_NONUSBACKSLASH},
    {0, VK_SPACE, SDL_SCANCODE_SPACE},
    {0, VK_BACK, SDL_SCANCODE_BACKSPACE},
    {0, VK_TAB, SDL_SCANCODE_TAB},
    // Both Enters are VK_RETURN, so either held counts both as held.
    {0, VK_RETURN, SDL_SCANCODE_RETURN},
    {0, VK_RETURN, SDL_SCANCODE_KP_ENTER},
    {0, VK_UP, SDL_SCANCODE_UP},
    {0, VK_LEFT, SDL_SCANCODE_LEFT},
    {0, VK_RIGHT, SDL_SCANCODE_RIGHT},
    {0, VK_DOWN, SDL_SCANCODE_DOWN},
    {0, VK_HOME, SDL_SCANCODE_HOME},
    {0, VK_END, SDL_SCANCODE_END},
    {0, VK_PRIOR, SDL_SCANCODE_PAGEUP},
    {0, VK_NEXT, SDL_SCANCODE_PAGEDOWN},
    {0, VK_INSERT, SDL_SCANCODE_INSERT},
    {0, VK_DELETE, SDL_SCANCODE_DELETE},
    {0, VK_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY},
    {0, VK_SUBTRACT, SDL_SCANCODE_KP_MINUS},
    {0, VK_ADD, SDL_SCANCODE_KP_PLUS},
    {0, VK_DIVIDE, SDL_SCANCODE_KP_DIVIDE},
    {0, VK_F1, SDL_SCANCODE_F1},
    {0, VK_F2, SDL_SCANCODE_F2},
    {0, VK_F3, SDL_SCANCODE_F3},
    {0, VK_F4, SDL_SCANCODE_F4},
    {0, VK_F5, SDL_SCANCODE_F5},
    {0, VK_F6, SDL_SCANCODE_F6},
    {0, VK_F7, SDL_SCANCODE_F7},
    {0, VK_F8, SDL_SCANCODE_F8},
    {0, VK_F9, SDL_SCANCODE_F9},
    {0, VK_F10, SDL_SCANCODE_F10},
    {0, VK_F11, SDL_SCANCODE_F11},
    {0, VK_F12, SDL_SCANCODE_F12},
    {0, VK_SCROLL, SDL_SCANCODE_SCROLLLOCK},
    {0, VK_SNAPSHOT, SDL_SCANCODE_PRINTSCREEN},
    {0, VK_PAUSE, SDL_SCANCODE_PAUSE},
    {0, VK_APPS, SDL_SCANCODE_APPLICATION},
};

constexpr KeypadKey kKeypad[] = {
    {VK_NUMPAD0, VK_INSERT, SDL_SCANCODE_KP_0}, {VK_NUMPAD1, VK_END, SDL_SCANCODE_KP_1},
    {VK_NUMPAD2, VK_DOWN, SDL_SCANCODE_KP_2},   {VK_NUMPAD3, VK_NEXT, SDL_SCANCODE_KP_3},
    {VK_NUMPAD4, VK_LEFT, SDL_SCANCODE_KP_4},   {VK_NUMPAD5, VK_CLEAR, SDL_SCANCODE_KP_5},
    {VK_NUMPAD6, VK_RIGHT, SDL_SCANCODE_KP_6},  {VK_NUMPAD7, VK_HOME, SDL_SCANCODE_KP_7},
    {VK_NUMPAD8, VK_UP, SDL_SCANCODE_KP_8},     {VK_NUMPAD9, VK_PRIOR, SDL_SCANCODE_KP_9},
    {VK_DECIMAL, VK_DELETE, SDL_SCANCODE_KP_PERIOD},
};

bool Down(unsigned virtualKey) {
  // The top bit is the key's state now, whichever window had it go down.
  return (::GetAsyncKeyState(static_cast<int>(virtualKey)) & 0x8000) != 0;
}

}  // namespace

std::vector<SDL_Scancode> KeysDownOfVirtualKeys(const std::function<bool(unsigned)>& isDown) {
  // A scan code the layout gives no virtual key is no key to look at.
  const auto down = [&isDown](unsigned virtualKey) { return virtualKey != 0 && isDown(virtualKey); };
  std::vector<SDL_Scancode> keysDown;
  for (const auto& key : kKeys) {
    const unsigned virtualKey =
        key.virtualKey != 0 ? key.virtualKey : ::MapVirtualKeyW(key.scanCode, MAPVK_VSC_TO_VK);
    if (down(virtualKey)) keysDown.push_back(key.scancode);
  }
  for (const auto& key : kKeypad) {
    if (down(key.digitKey) || down(key.navigationKey)) keysDown.push_back(key.scancode);
  }
  return keysDown;
}

struct WindowLink::State {
  // Manual reset: a wake stays until the next wait on a sound takes it.
  HANDLE wake = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool windowsWindow = false;
  ~State() {
    if (wake) ::CloseHandle(wake);
  }
};

WindowLink::WindowLink(SDL_Window* window) : state_(std::make_unique<State>()) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  state_->windowsWindow =
      SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_WINDOWS;
}

WindowLink::~WindowLink() = default;

bool WindowLink::Active() const {
  // The window's messages come to the thread that made it, the one that
  // waits here.
  return state_->windowsWindow && state_->wake != nullptr;
}

bool WindowLink::WaitForInput(std::chrono::microseconds longest, bool endsOnWake) {
  if (!Active()) return false;
  // The system's waits count whole milliseconds; rounding up keeps a wait
  // for a sound's end from coming back before it.
  const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(longest).count();
  const DWORD handles = endsOnWake ? 1 : 0;
  // MWMO_INPUTAVAILABLE: messages already in the queue count too, not only
  // those that came since the queue was last looked at.
  const DWORD woke = ::MsgWaitForMultipleObjectsEx(handles, handles ? &state_->wake : nullptr,
                                                   static_cast<DWORD>(milliseconds), QS_ALLINPUT,
                                                   MWMO_INPUTAVAILABLE);
  if (endsOnWake) ::ResetEvent(state_->wake);
  return woke == WAIT_OBJECT_0 + handles;
}

void WindowLink::Wake() noexcept {
  if (state_->wake) ::SetEvent(state_->wake);
}

std::optional<KeysDownReading> WindowLink::ReadKeysDown() {
  if (!Active()) return std::nullopt;
  KeysDownReading reading;
  reading.keysDown = KeysDownOfVirtualKeys(Down);
  // The high word names the kinds of message still in the queue.
  reading.settled = (HIWORD(::GetQueueStatus(QS_KEY)) & QS_KEY) == 0;
  return reading;
}

}  // namespace velo
