// Files on Windows. Paths go to the system as UTF-16, so folders with any
// letters in their names work.
// windows.h first: the others build on its definitions.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "desktop/files.h"
#include "desktop/files_platform.h"

namespace velo {
namespace {

// Another program holding the old file open (a virus scanner, a backup or
// search indexer, an editor) makes Windows refuse to replace it, where Linux
// would not mind; such holds are usually brief, so they are waited out for
// about a second.
constexpr int kTriesWhileHeld = 20;
// A refusal for any other reason is mostly for good (no right to change the
// file), and waiting would only hold up the game; a file that another program
// has just deleted while it is still open there is refused for a moment.
constexpr int kTriesWhileDenied = 3;
constexpr DWORD kReplaceRetryMs = 50;

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                          nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                        bytes, nullptr, nullptr);
  return narrow;
}

// The system's own words for an error, without the line end and the full
// stop it puts after them.
std::string ErrorText(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length > 0 && buffer ? std::wstring(buffer, length) : std::wstring();
  if (buffer) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                           text.back() == L'.')) {
    text.pop_back();
  }
  if (text.empty()) return "system error " + std::to_string(error);
  return Utf8(text);
}

std::string Because(const char* what, DWORD error) {
  return std::string(what) + ": " + ErrorText(error);
}

bool WriteAll(HANDLE file, const std::string& contents) {
  const char* data = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file, data, chunk, &written, nullptr)) return false;
    data += written;
    left -= written;
  }
  return true;
}

bool HeldByAnother(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Windows refuses to move a file over one that another program has open
// with "access denied" too, whatever sharing that program allowed: a try to
// open the old file for deleting, letting others do anything with it, tells
// such a hold from a lack of rights.
bool OpenElsewhere(const std::filesystem::path& target) {
  const HANDLE probe =
      ::CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return HeldByAnother(::GetLastError());
  ::CloseHandle(probe);
  return true;
}

// Why the old file could not be replaced, in the player's words, and how
// many tries in all the cause is worth.
struct Refusal {
  std::string reason;
  int tries;
};

Refusal RefusalOf(DWORD error, const std::filesystem::path& target) {
  const Refusal held{Because("cannot replace the old file, another program holds it open", error),
                     kTriesWhileHeld};
  if (HeldByAnother(error)) return held;
  if (error != ERROR_ACCESS_DENIED) return {Because("cannot replace the old file", error), 1};
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      return {"cannot replace the old file, a folder has its name", 1};
    }
    if (attributes & FILE_ATTRIBUTE_READONLY) {
      return {"cannot replace the old file, it is read-only", 1};
    }
  }
  if (OpenElsewhere(target)) return held;
  return {Because("cannot replace the old file", error), kTriesWhileDenied};
}

std::FILE* OpenForBytes(const std::filesystem::path& path, DWORD disposition) {
  // Others may read it while it is written (a recording being listened to).
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(file);
    return nullptr;
  }
  std::FILE* stream = ::_fdopen(fd, "wb");
  if (!stream) ::_close(fd);  // closes the handle too
  return stream;
}

}  // namespace

WriteFailure WriteAndMoveIntoPlace(const std::filesystem::path& temporary,
                                   const std::filesystem::path& target,
                                   const std::string& contents) {
  const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Because("cannot create a file there", ::GetLastError());
  WriteFailure failure;
  if (!WriteAll(file, contents)) {
    failure = Because("cannot write", ::GetLastError());
  } else if (!::FlushFileBuffers(file)) {
    failure = Because("cannot flush to disk", ::GetLastError());
  }
  if (!::CloseHandle(file) && !failure) failure = Because("cannot write", ::GetLastError());
  if (!failure) {
    // MOVEFILE_WRITE_THROUGH: the call returns once the move is on the disk,
    // as the folder's fsync makes sure on Linux.
    for (int attempt = 1;; ++attempt) {
      if (::MoveFileExW(temporary.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        break;
      }
      const Refusal refusal = RefusalOf(::GetLastError(), target);
      if (attempt >= refusal.tries) {
        failure = refusal.reason;
        break;
      }
      ::Sleep(kReplaceRetryMs);
    }
  }
  if (failure) ::DeleteFileW(temporary.c_str());
  return failure;
}

std::FILE* CreateNewFile(const std::filesystem::path& path) {
  return OpenForBytes(path, CREATE_NEW);
}

std::FILE* OpenFileToWrite(const std::filesystem::path& path) {
  return OpenForBytes(path, CREATE_ALWAYS);
}

std::filesystem::path UserDataFolder() {
  // The roaming application data folder follows the user from machine to
  // machine in a domain, as settings and records should.
  wchar_t* folder = nullptr;
  std::filesystem::path own;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder)) && folder) {
    own = std::filesystem::path(folder) / L"Velo 7";
  }
  ::CoTaskMemFree(folder);
  return own;
}

}  // namespace velo
