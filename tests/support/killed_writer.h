#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace velo::testing {

// One version of a file: how the writer under test puts it there, and the
// text that leaves.
struct FileVersion {
  std::function<void()> write;
  std::string text;
};

struct KilledWrites {
  int kills = 0;
  // After how many kills the file held the first or the second version.
  int first = 0;
  int second = 0;
  // The kills that landed mid-write: the writer had made its temporary file
  // and not yet renamed it (the file it left behind tells).
  int midWrite = 0;
  // Whatever the file held that was neither version: empty, half, gone.
  std::vector<std::string> broken;
  // Temporary files still in the folder after one more write, once every
  // killed writer was gone.
  int temporariesLeft = 0;
};

// Starts a process that writes the file `name` in `folder` again and again,
// the first version and the second in turn, and kills it (SIGKILL, or
// TerminateProcess on Windows) at a random moment within its next two
// writes; `kills` times, from the same seed at the same moments. On Windows
// the process is the test program itself running the calling test again,
// which reaches this call and writes instead (see killed_writer_win32.cpp). The file must hold the first version when
// called, and holds it again on return.
KilledWrites KillWriterAtRandomMoments(const std::filesystem::path& folder, const std::string& name,
                                       const FileVersion& first, const FileVersion& second,
                                       int kills, unsigned seed = 20261213);

// The checks every such test makes: the file was whole after every kill,
// both versions and writes cut short were seen (the kills landed all through
// the writing), and the next write cleared what the killed writers left.
// The counts go to the test's output under `what`.
void ExpectAWholeFileAfterEveryKill(const KilledWrites& killed, const std::string& what);

// For the halves of KillWriterAtRandomMoments that kill processes the way
// their system does: counts what the file holds after the writer `writer`
// was killed, and finishes the run with one more write.
void TallyKill(KilledWrites& result, const std::filesystem::path& folder, const std::string& name,
               int writer, const FileVersion& first, const FileVersion& second);
void FinishKills(KilledWrites& result, const std::filesystem::path& folder, const std::string& name,
                 const FileVersion& first);

}  // namespace velo::testing
