#include "desktop/files.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "desktop/files_platform.h"
#include "desktop/process.h"

namespace velo {
namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string TemporaryPrefix(const std::string& name) {
  return "." + name + ".tmp-";
}

// The process id in what follows a temporary file's prefix, "<pid>-<n>";
// nothing unless the rest is exactly that, so no other file is taken for
// one of ours.
std::optional<int> WriterOf(std::string_view rest) {
  const auto isNumber = [](std::string_view digits) {
    return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  };
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || !isNumber(rest.substr(0, dash)) ||
      !isNumber(rest.substr(dash + 1))) {
    return std::nullopt;
  }
  int pid = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
  if (error != std::errc() || end != rest.data() + dash || pid <= 0) return std::nullopt;
  return pid;
}

// A writer killed between creating its temporary file and renaming it
// leaves that file behind, hidden, for good. Those of `name` whose writer is
// gone are removed; a live writer's file is left to it, whoever it is.
void RemoveAbandonedTemporaries(const std::filesystem::path& folder, const std::string& name) {
  const std::string prefix = TemporaryPrefix(name);
  std::vector<std::filesystem::path> abandoned;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string file = it->path().filename().string();
    if (file.compare(0, prefix.size(), prefix) != 0) continue;
    const auto writer = WriterOf(std::string_view(file).substr(prefix.size()));
    std::error_code statusError;
    if (writer && !ProcessExists(*writer) &&
        it->symlink_status(statusError).type() == std::filesystem::file_type::regular) {
      abandoned.push_back(it->path());
    }
  }
  for (const auto& path : abandoned) std::filesystem::remove(path, error);
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream contents;
  contents << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return contents.str();
}

}  // namespace

// The folder is listed even when the exact name exists: a file system that
// ignores letter case (Windows, macOS) finds "speechsp.txt" for the file
// "SpeechSP.TXT", and the name on the disk is the one wanted.
FolderListing::FolderListing(const std::filesystem::path& folder) : folder_(folder) {
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  listed_ = !error;
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError)) files_.push_back(it->path());
  }
}

std::optional<std::filesystem::path> FolderListing::Find(const std::string& name) const {
  std::optional<std::filesystem::path> other;
  for (const auto& path : files_) {
    const std::string file = path.filename().string();
    if (!SameIgnoringCase(file, name)) continue;
    if (file == name) return path;
    if (!other) other = path;
  }
  if (other || listed_) return other;
  // A folder that cannot be listed may still let a file be opened by name.
  const auto exact = folder_ / name;
  std::error_code error;
  if (std::filesystem::is_regular_file(exact, error)) return exact;
  return std::nullopt;
}

std::optional<std::filesystem::path> FindFileIgnoringCase(const std::filesystem::path& folder,
                                                          const std::string& name) {
  return FolderListing(folder).Find(name);
}

bool FilePresent(const std::filesystem::path& folder, const std::string& name) {
  return FindFileIgnoringCase(folder, name).has_value();
}

std::optional<std::string> ReadTextFile(const std::filesystem::path& folder,
                                        const std::string& name) {
  const auto path = FindFileIgnoringCase(folder, name);
  if (!path) return std::nullopt;
  return ReadWholeFile(*path);
}

std::optional<KeptFile> ReadKeptFile(const std::filesystem::path& saveFolder,
                                     const std::filesystem::path& gameFolder,
                                     const std::string& name) {
  if (const auto saved = FindFileIgnoringCase(saveFolder, name)) {
    return KeptFile{*saved, ReadWholeFile(*saved), false};
  }
  if (gameFolder == saveFolder) return std::nullopt;
  if (const auto brought = FindFileIgnoringCase(gameFolder, name)) {
    return KeptFile{*brought, ReadWholeFile(*brought), true};
  }
  return std::nullopt;
}

WriteFailure ReplaceTextFile(const std::filesystem::path& folder, const std::string& name,
                             const std::string& contents) {
  static std::atomic<unsigned> counter{0};
  RemoveAbandonedTemporaries(folder, name);
  const auto target = FindFileIgnoringCase(folder, name).value_or(folder / name);
  const auto temporary = folder / (TemporaryPrefix(name) + std::to_string(ProcessId()) + "-" +
                                   std::to_string(counter.fetch_add(1)));
  return WriteAndMoveIntoPlace(temporary, target, contents);
}

bool FolderWritable(const std::filesystem::path& folder) {
  const auto probe = folder / (".velo7-write-test-" + std::to_string(ProcessId()));
  std::error_code error;
  {
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    if (!out) return false;
  }
  std::filesystem::remove(probe, error);
  return true;
}

std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::filesystem::path ChooseSaveFolder(const std::filesystem::path& gameFolder) {
  if (FolderWritable(gameFolder)) return gameFolder;
  const auto own = UserDataFolder();
  if (own.empty()) return gameFolder;
  std::error_code error;
  std::filesystem::create_directories(own, error);
  return FolderWritable(own) ? own : gameFolder;
}

}  // namespace velo
