#pragma once

#include <filesystem>
#include <string>

namespace velo::testing {

// Names the folder a TempFolder borrows instead of making its own: the
// Windows killed-writer harness runs a test again in a second process, whose
// scratch folder must be the first one's (see killed_writer_win32.cpp).
inline constexpr const char* kBorrowedFolderVariable = "VELO7_BORROWED_TEST_FOLDER";

// A fresh scratch folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  void Write(const std::string& name, const std::string& contents) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Whether the file system there takes names that differ only in letter
  // case for one name (Windows, macOS), as tried with a file of its own.
  bool IgnoresLetterCase() const;

 private:
  std::filesystem::path path_;
  bool borrowed_ = false;
};

}  // namespace velo::testing
