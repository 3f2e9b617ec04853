// Files on Linux and other POSIX systems.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "desktop/files.h"
#include "desktop/files_platform.h"

namespace velo {
namespace {

// One write may take only part of the data: if 4 of 10 bytes go out, the loop continues at byte 4
// with 6 left. A call interrupted by a signal is simply repeated, and empty contents succeed
// without a write.
bool WriteAll(int fd, const std::string& contents) {
  const char* data = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// The rename is on the disk only once the folder is.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Reads errno, so it has to be called before another system call can overwrite the cause.
std::string Because(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

WriteFailure WriteAndMoveIntoPlace(const std::filesystem::path& temporary,
                                   const std::filesystem::path& target,
                                   const std::string& contents) {
  // O_EXCL refuses a name that already exists. Returning here skips the unlink below, so a file
  // that was there before is not deleted.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Because("cannot create a file there");
  WriteFailure failure;
  if (!WriteAll(fd, contents)) {
    failure = Because("cannot write");
  } else if (::fsync(fd) != 0) {
    failure = Because("cannot flush to disk");
  }
  // The descriptor is closed even after a failure, but an earlier reason is kept over the one from
  // close.
  if (::close(fd) != 0 && !failure) failure = Because("cannot write");
  // The rename waits for a successful flush; otherwise a power cut could leave the new name on
  // incomplete contents.
  if (!failure && ::rename(temporary.c_str(), target.c_str()) != 0) {
    failure = Because("cannot replace the old file");
  }
  if (failure) {
    ::unlink(temporary.c_str());
    return failure;
  }
  // SyncFolder returns no result: the new file is already in place, so a failed folder flush is
  // not reported as a failed write.
  SyncFolder(target.parent_path());
  return std::nullopt;
}

std::FILE* CreateNewFile(const std::filesystem::path& path) {
  // The "x" makes fopen fail when the file exists instead of emptying it.
  return std::fopen(path.c_str(), "wbx");
}

std::FILE* OpenFileToWrite(const std::filesystem::path& path) {
  return std::fopen(path.c_str(), "wb");
}

std::filesystem::path UserDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative value is to be ignored, as if unset.
  if (data && *data == '/') return std::filesystem::path(data) / "velo7";
  // With HOME as /home/u this gives /home/u/.local/share/velo7. If neither variable is absolute
  // the path is empty, and ChooseSaveFolder stays with the game folder.
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::filesystem::path(home) / ".local" / "share" / "velo7";
  return {};
}

}  // namespace velo
