#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velo {

// The entry of `folder` whose name equals `name` without regard to letter
// case; an exact match wins. Empty when there is none.
std::optional<std::filesystem::path> FindFileIgnoringCase(const std::filesystem::path& folder,
                                                           const std::string& name);

// Whether a file of that name is present, compared without regard to case.
bool FilePresent(const std::filesystem::path& folder, const std::string& name);

// Reads the whole file found by FindFileIgnoringCase; empty when absent or
// unreadable.
std::optional<std::string> ReadTextFile(const std::filesystem::path& folder,
                                        const std::string& name);

// Replaces the file atomically: a temporary file in the same folder is
// written, flushed to disk and renamed over the old one, so a crash or power
// cut leaves the old file or the new one, never half of one. An existing
// file of the same name in another letter case is the one replaced. The
// temporary file is ".<name>.tmp-<pid>-<n>"; those that writers of the same
// name left when they were killed mid-write are removed first, once their
// process is gone.
bool ReplaceTextFile(const std::filesystem::path& folder, const std::string& name,
                     const std::string& contents);

}  // namespace velo
