#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace velo::testing {

TempFolder::TempFolder() {
  if (const char* borrowed = std::getenv(kBorrowedFolderVariable); borrowed && *borrowed) {
    path_ = borrowed;
    borrowed_ = true;
    return;
  }
  // A directory is made only when no entry of that name exists, so a name
  // taken by another test run is never shared.
  std::random_device seed;
  std::mt19937_64 random(seed());
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto candidate = base / ("velo7-test-" + std::to_string(random() % 1000000000000ull));
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) {
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, error);
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no scratch folder could be made in " + base.string());
}

TempFolder::~TempFolder() {
  if (borrowed_) return;  // its owner removes it
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::Write(const std::string& name, const std::string& contents) const {
  // A link (to a delivered sound) is replaced, never written through. Only a
  // link is removed: a plain file is written over, so that where letter case
  // is ignored it keeps the name it has on the disk.
  std::error_code ignored;
  if (std::filesystem::is_symlink(path_ / name, ignored)) std::filesystem::remove(path_ / name, ignored);
  std::ofstream out(path_ / name, std::ios::binary);
  out << contents;
}

std::string TempFolder::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool TempFolder::Exists(const std::string& name) const {
  return std::filesystem::exists(path_ / name);
}

bool TempFolder::IgnoresLetterCase() const {
  const std::string probe = ".letter-case-probe";
  Write(probe, "");
  const bool ignores = Exists(".LETTER-CASE-PROBE");
  std::error_code ignored;
  std::filesystem::remove(path_ / probe, ignored);
  return ignores;
}

}  // namespace velo::testing
