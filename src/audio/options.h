#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/files.h"

namespace velo {

inline constexpr char kOptionsFile[] = "options.txt";

// One of the player's options: a whole number from `lowest` to `highest`.
// Every option's default leaves the game as it was made.
struct OptionSpec {
  std::string_view name;
  int defaultValue;
  int lowest;
  int highest;
};

// The one table of the player's options, in the order they are written.
std::span<const OptionSpec> OptionSpecs();
// The option of that name (exactly as written in the table); nullptr when
// there is none.
const OptionSpec* FindOption(std::string_view name);

// The options in force, read from the options file. Lines the program does
// not understand are kept, so a newer version's options survive a rewrite
// by an older program.
class Options {
 public:
  // Every option at its default.
  Options();

  // Reads `text` as the options file: one "name value" pair a line. A line
  // that gives no option (an unknown name, a value that is not a whole
  // number in the option's range) leaves that option at its default and is
  // told in `ignored`, one line each, saying which line it was.
  static Options Parse(std::string_view text, std::vector<std::string>* ignored = nullptr);
  // The file's text: every option of the table, then the kept lines, each
  // line ended by CR LF.
  std::string Format() const;

  int Get(std::string_view name) const;
  // Sets an option of the table, held within its range.
  void Set(std::string_view name, int value);
  bool operator==(const Options&) const = default;

 private:
  std::vector<int> values_;  // by the table's order
  std::vector<std::string> keptLines_;
};

// The options file as a program reads it at start: the one in `saveFolder`,
// else the one in `gameFolder` (a game delivered with options), matched
// without regard to letter case. Empty text when neither exists.
std::string ReadOptionsText(const std::filesystem::path& saveFolder,
                            const std::filesystem::path& gameFolder);
// Replaces the options file in `saveFolder` atomically.
[[nodiscard]] WriteFailure WriteOptions(const std::filesystem::path& saveFolder,
                                        const Options& options);

}  // namespace velo
