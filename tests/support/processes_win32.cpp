#include <stdlib.h>
#include <windows.h>

#include <filesystem>
#include <stdexcept>
#include <utility>
#include <string>

#include "support/processes.h"

namespace velo::testing {
namespace {

// This test program itself, held before its first instruction: it lives, and
// does nothing, until it is ended.
PROCESS_INFORMATION StartHeldChild() {
  std::wstring self(32768, L'\0');
  self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  std::wstring commandLine = L"\"" + self + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(self.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &started)) {
    throw std::runtime_error("CreateProcessW failed");
  }
  ::CloseHandle(started.hThread);
  return started;
}

void EndChild(HANDLE process) {
  ::TerminateProcess(process, 9);
  ::WaitForSingleObject(process, INFINITE);
  ::CloseHandle(process);
}

}  // namespace

int IdOfAnEndedProcess() {
  const PROCESS_INFORMATION child = StartHeldChild();
  // Once its last handle is closed, the id is free.
  EndChild(child.hProcess);
  return static_cast<int>(child.dwProcessId);
}

WaitingProcess::WaitingProcess() {
  const PROCESS_INFORMATION child = StartHeldChild();
  id_ = static_cast<int>(child.dwProcessId);
  handle_ = reinterpret_cast<std::intptr_t>(child.hProcess);
}

WaitingProcess::~WaitingProcess() {
  EndChild(reinterpret_cast<HANDLE>(handle_));
}

ScopedEnvironment::ScopedEnvironment(std::string name, const std::string& value)
    : name_(std::move(name)) {
  // _putenv_s sets the system's copy as well, where SDL looks.
  ::_putenv_s(name_.c_str(), value.c_str());
}

ScopedEnvironment::~ScopedEnvironment() {
  ::_putenv_s(name_.c_str(), "");
}

std::string SystemWordsForAMissingFolder() {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, ERROR_PATH_NOT_FOUND, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring wide = length > 0 && buffer ? std::wstring(buffer, length) : std::wstring();
  if (buffer) ::LocalFree(buffer);
  // Without the line end and the full stop, and in UTF-8, as the desktop
  // quotes it.
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ' ||
                           wide.back() == L'.')) {
    wide.pop_back();
  }
  return std::filesystem::path(wide).string();
}

}  // namespace velo::testing
