#include "sound/wave_cache.h"

#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "desktop/files.h"

namespace velo {

WaveCache::WaveCache(std::filesystem::path folder)
    : folder_(std::move(folder)), empty_(std::make_shared<const WaveData>()) {}

std::shared_ptr<const WaveData> WaveCache::Load(const std::string& fileName) {
  const auto path = FindFileIgnoringCase(folder_, fileName);
  if (!path) return empty_;
  std::error_code error;
  const auto size = std::filesystem::file_size(*path, error);
  if (error) return empty_;
  const auto modified = std::filesystem::last_write_time(*path, error);
  if (error) return empty_;
  const std::string key = path->string();
  {
    std::lock_guard guard(lock_);
    auto found = entries_.find(key);
    if (found != entries_.end() && found->second.size == size &&
        found->second.modified == modified) {
      return found->second.data;
    }
  }
  // Two threads loading the same new file both decode it; the last one's
  // data stays, and both are the same.
  std::shared_ptr<const WaveData> data = LoadWaveFile(*path);
  if (!data) data = empty_;
  std::lock_guard guard(lock_);
  entries_[key] = Entry{size, modified, data};
  return data;
}

}  // namespace velo
