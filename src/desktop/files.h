#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velo {

// The files of a folder as listed once, found by name without regard to
// letter case. For a folder whose files are looked up again and again (the
// sounds), so each lookup is not a fresh listing.
class FolderListing {
 public:
  explicit FolderListing(const std::filesystem::path& folder);
  // The file whose name equals `name` without regard to letter case; an exact
  // match wins. Empty when there is none.
  std::optional<std::filesystem::path> Find(const std::string& name) const;

 private:
  std::filesystem::path folder_;
  std::vector<std::filesystem::path> files_;
  bool listed_ = false;
};

// FolderListing's Find on a fresh listing of `folder`.
std::optional<std::filesystem::path> FindFileIgnoringCase(const std::filesystem::path& folder,
                                                          const std::string& name);

// Whether a file of that name is present, compared without regard to case.
bool FilePresent(const std::filesystem::path& folder, const std::string& name);

// Reads the whole file found by FindFileIgnoringCase; empty when absent or
// unreadable.
std::optional<std::string> ReadTextFile(const std::filesystem::path& folder,
                                        const std::string& name);

// A file the game keeps (a settings file, a records file) as a program
// finds it.
struct KeptFile {
  // Where it was found, with its name as it is on the disk.
  std::filesystem::path path;
  // What it holds; empty when it is there but cannot be read.
  std::optional<std::string> text;
  // Found in the game folder (the save folder, being another, has none): it
  // is only read there, and written to the save folder.
  bool inGameFolder = false;
};

// Finds and reads a kept file. The files are written to the save folder,
// but a player may bring them along in the game folder, which cannot always
// be written (unpacked under a system folder, or shared): the save folder's
// file counts when it has one of that name, else the game folder's. Names
// are matched without regard to letter case. Empty when neither has one.
std::optional<KeptFile> ReadKeptFile(const std::filesystem::path& saveFolder,
                                     const std::filesystem::path& gameFolder,
                                     const std::string& name);

// How a write went: nothing when the file was written, else why not, in
// words fit for a line that tells the player.
using WriteFailure = std::optional<std::string>;

// Replaces the file atomically: a temporary file in the same folder is
// written, flushed to disk and moved over the old one, so a crash or power
// cut leaves the old file or the new one, never half of one. An existing
// file of the same name in another letter case is the one replaced. The
// temporary file is ".<name>.tmp-<pid>-<n>"; those that writers of the same
// name left when they were killed mid-write are removed first, once their
// process is gone.
[[nodiscard]] WriteFailure ReplaceTextFile(const std::filesystem::path& folder,
                                           const std::string& name, const std::string& contents);

// Whether a file can be made in `folder` (tried by making and removing one).
bool FolderWritable(const std::filesystem::path& folder);

// The user's own folder for the game's data, whatever the game folder:
// $XDG_DATA_HOME/velo7 (by default ~/.local/share/velo7), or on Windows
// %APPDATA%\Velo 7. Not made here. Empty when the system names none.
std::filesystem::path UserDataFolder();

// Where settings and records are kept: the game folder when it can be
// written (the game then travels with them), else the user's data folder,
// made when missing. When neither can be written, the game folder: writes
// there fail and are told.
std::filesystem::path ChooseSaveFolder(const std::filesystem::path& gameFolder);

// Opens a file that must not exist yet for writing bytes; nullptr when it
// exists or cannot be made. Any path the system can name is taken, whatever
// its letters (the C library's fopen takes only the ANSI code page's on
// Windows).
std::FILE* CreateNewFile(const std::filesystem::path& path);
// Opens a file for writing bytes, made or emptied; nullptr when it cannot be.
std::FILE* OpenFileToWrite(const std::filesystem::path& path);

// A path as UTF-8 text, for a line that tells the player or a maintainer.
std::string PathText(const std::filesystem::path& path);

}  // namespace velo
