/*
 * Resolves a name to a path, then compares the file's present size and write time with those
 * stored beside its decoded data. A match returns the shared data; otherwise the file is decoded
 * and its entry replaced. Load must not hold the lock when it calls Locate, which takes the same
 * non-recursive mutex.
 */
#include "sound/wave_cache.h"

#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "desktop/files.h"

namespace velo {

WaveCache::WaveCache(std::filesystem::path folder)
    : folder_(std::move(folder)), empty_(std::make_shared<const WaveData>()) {}

std::optional<std::filesystem::path> WaveCache::Locate(const std::string& fileName,
                                                      bool listAgain) {
  std::lock_guard guard(lock_);
  if (listAgain || !listing_) listing_.emplace(folder_);
  return listing_->Find(fileName);
}

std::shared_ptr<const WaveData> WaveCache::Load(const std::string& fileName) {
  std::error_code error;
  auto path = Locate(fileName, false);
  std::uintmax_t size = path ? std::filesystem::file_size(*path, error) : 0;
  if (!path || error) {
    // New since the listing, renamed, or gone.
    path = Locate(fileName, true);
    if (!path) return empty_;
    size = std::filesystem::file_size(*path, error);
    if (error) return empty_;
  }
  // Size and time are read before the decode, so a file rewritten in between is stored under its
  // old figures and decoded again next time.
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
  // A file that fails to decode is remembered as empty, and not tried again until its size or time
  // changes.
  if (!data) data = empty_;
  std::lock_guard guard(lock_);
  entries_[key] = Entry{size, modified, data};
  return data;
}

}  // namespace velo
