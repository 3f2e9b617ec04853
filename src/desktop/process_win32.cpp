// Processes on Windows.
#include "desktop/process_win32.h"

#include <windows.h>

#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "desktop/process.h"

namespace velo {
namespace {

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int chars =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(chars > 0 ? chars : 0), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), chars);
  return wide;
}

}  // namespace

std::wstring QuotedForCommandLine(const std::wstring& word) {
  if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) return word;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  quoted += L'"';
  return quoted;
}

std::filesystem::path ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) break;
    // A name that filled the buffer may have been cut short.
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path).parent_path();
    }
    path.resize(path.size() * 2);
  }
  std::error_code error;
  return std::filesystem::current_path(error);
}

int ProcessId() {
  return static_cast<int>(::GetCurrentProcessId());
}

void RaiseThreadToRealTime() {
  // SDL already runs its audio thread at the time-critical priority, the
  // highest an ordinary program has on Windows.
}

bool ProcessExists(int pid) {
  const HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                       static_cast<DWORD>(pid));
  // A process we may not open still exists.
  if (!process) return ::GetLastError() == ERROR_ACCESS_DENIED;
  // A process that has ended stays openable while anyone holds a handle to it.
  const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return running;
}

bool IsRunnableProgram(const std::filesystem::path& path) {
  // Windows runs a file by its name, not by a permission bit: an .exe file.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         path.extension() == ".exe";
}

bool SpawnProgram(const std::filesystem::path& folder, const std::string& programName,
                  const std::string& arguments) {
  const auto program = folder / (programName + ".exe");
  if (!IsRunnableProgram(program)) return false;
  // The program is named by its full path both as the module to run and as
  // the command line's first word, so neither the PATH nor the working
  // folder is searched, and no shell is involved.
  std::wstring commandLine = QuotedForCommandLine(program.wstring());
  std::istringstream split(arguments);
  for (std::string word; split >> word;) commandLine += L" " + QuotedForCommandLine(Wide(word));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWMAXIMIZED;
  PROCESS_INFORMATION started{};
  // Held until it may take the foreground: Windows gives the focus only to
  // a window of a process that the foreground process allowed it to.
  if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_SUSPENDED, nullptr, nullptr, &startup, &started)) {
    return false;
  }
  ::AllowSetForegroundWindow(started.dwProcessId);
  ::ResumeThread(started.hThread);
  ::CloseHandle(started.hThread);
  ::CloseHandle(started.hProcess);
  return true;
}

// ReplaceWithProgram is not defined here: only the terminal desktop uses it,
// and Windows has no terminal mode.

}  // namespace velo
