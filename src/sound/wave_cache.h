#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "desktop/files.h"
#include "sound/wave_file.h"

namespace velo {

// Decoded sound data shared between buffers: a file is decoded once and
// decoded again only when its size or modification time changes, so loading
// the same prompt every time it is spoken costs a lookup, not a decode.
// Safe from any thread; the file is read and decoded outside its lock, so
// one slow read holds up no other load. The folder is listed once and
// again only when a name is not found in that listing or its file is gone.
class WaveCache {
 public:
  explicit WaveCache(std::filesystem::path folder);

  // The data of `fileName` in the folder (matched without regard to case).
  // A missing or malformed file gives shared empty data: silence, all zeros.
  std::shared_ptr<const WaveData> Load(const std::string& fileName);

 private:
  struct Entry {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    std::shared_ptr<const WaveData> data;
  };
  // The path of `fileName` in the listing kept, listed afresh when asked.
  std::optional<std::filesystem::path> Locate(const std::string& fileName, bool listAgain);

  std::filesystem::path folder_;
  std::mutex lock_;
  std::optional<FolderListing> listing_;
  std::unordered_map<std::string, Entry> entries_;
  std::shared_ptr<const WaveData> empty_;
};

}  // namespace velo
