#pragma once

#include <filesystem>
#include <string>

#include "desktop/files.h"

namespace velo {

// The platform's part of ReplaceTextFile: writes `contents` to the new file
// `temporary`, makes sure it is on the disk, and moves it over `target` in
// one step, so that `target` is the old file or the new one, never half of
// one. On failure the temporary file is gone and the target untouched.
WriteFailure WriteAndMoveIntoPlace(const std::filesystem::path& temporary,
                                   const std::filesystem::path& target,
                                   const std::string& contents);

}  // namespace velo
