#include <stdlib.h>
#include <windows.h>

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

}  // namespace velo::testing
