/*
 * Turns the text of the options file into a set of values and back again, guided by one constant
 * table that fixes each option's name, default and range. An option's place in that table is also
 * its place in `values_`, so a name leads through FindOption to a table entry and through IndexOf
 * to the value. Parse starts from the defaults and overwrites them line by line; Format writes the
 * whole table, then the lines whose names Parse did not know. ReadOptionsText and WriteOptions
 * join this to the files on disk.
 */
#include "audio/options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <system_error>

namespace velo {
namespace {

// The seven volumes of the player's mix, 0 (silent) to 10 (as the game
// makes it), then the switches of the driving assists and of a game
// controller's rumble, all off.
constexpr std::array kOptionSpecs = {
    OptionSpec{"master", 10, 0, 10},  OptionSpec{"speech", 10, 0, 10},
    OptionSpec{"engine", 10, 0, 10},  OptionSpec{"cars", 10, 0, 10},
    OptionSpec{"cues", 10, 0, 10},    OptionSpec{"effects", 10, 0, 10},
    OptionSpec{"music", 10, 0, 10},   OptionSpec{"lanecue", 0, 0, 1},
    OptionSpec{"turncalls", 0, 0, 1}, OptionSpec{"edgewarn", 0, 0, 1},
    OptionSpec{"rumble", 0, 0, 1},    OptionSpec{"rumblestrength", 10, 0, 10},
};

bool Blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (Blank(text.front()) || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (Blank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Changes the ASCII letters only, whatever the locale; other bytes pass through as they are.
std::string Lowercase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// `spec` must point into kOptionSpecs itself, as the results of FindOption do; the address of a
// copied OptionSpec would give a meaningless index.
std::size_t IndexOf(const OptionSpec* spec) {
  return static_cast<std::size_t>(spec - kOptionSpecs.data());
}

// A plain whole number: digits only, a leading plus or minus allowed.
std::optional<long long> WholeNumber(std::string_view text) {
  // from_chars reads a minus sign itself but refuses a plus, so the plus is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The check on `stop` refuses a number with a tail: "7.5" stops at the point and gives nullopt,
  // not 7.
  if (text.empty() || error != std::errc() || stop != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::span<const OptionSpec> OptionSpecs() {
  return kOptionSpecs;
}

const OptionSpec* FindOption(std::string_view name) {
  for (const OptionSpec& spec : kOptionSpecs) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

Options::Options() {
  // Filled in the table's order, one value per entry, so that IndexOf is a valid index for every
  // option.
  for (const OptionSpec& spec : kOptionSpecs) values_.push_back(spec.defaultValue);
}

Options Options::Parse(std::string_view text, std::vector<std::string>* ignored) {
  Options options;
  int lineNumber = 0;
  const auto tell = [&](std::string_view line, const std::string& why) {
    if (ignored) {
      ignored->push_back(std::string(kOptionsFile) + " line " + std::to_string(lineNumber) + " (" +
                         std::string(line) + ") ignored: " + why);
    }
  };
  while (!text.empty()) {
    // Without a newline `find` gives npos, and the cap makes the rest of the text the last line.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = Trimmed(text.substr(0, end));
    // Skips the newline too, but no further than the end: for a last line "cars 3", `end` is 6 and
    // 6 characters are removed, not 7.
    text.remove_prefix(std::min(end + 1, text.size()));
    // Blank lines count as well, so the number told matches the line in the file.
    ++lineNumber;
    if (line.empty()) continue;

    std::size_t nameEnd = 0;
    while (nameEnd < line.size() && !Blank(line[nameEnd])) ++nameEnd;
    // FindOption compares exactly and the table is in lower case, so "Music 4" in the file is
    // found only by way of this.
    const std::string name = Lowercase(line.substr(0, nameEnd));
    const std::string_view valueText = Trimmed(line.substr(nameEnd));
    const OptionSpec* spec = FindOption(name);
    if (!spec) {
      // Perhaps a newer version's option: kept for it, unused here.
      options.keptLines_.emplace_back(line);
      tell(line, "no option of that name");
      continue;
    }
    const auto value = WholeNumber(valueText);
    if (!value || *value < spec->lowest || *value > spec->highest) {
      // Undoes an earlier good line of the same name as well: "music 4" followed by "music 99"
      // ends at 10.
      options.values_[IndexOf(spec)] = spec->defaultValue;
      tell(line, "the value is not a whole number from " + std::to_string(spec->lowest) + " to " +
                     std::to_string(spec->highest));
      continue;
    }
    // The range check has passed, so the cast to int loses nothing. When a name comes twice, the
    // later line decides.
    options.values_[IndexOf(spec)] = static_cast<int>(*value);
  }
  return options;
}

std::string Options::Format() const {
  std::string text;
  for (std::size_t i = 0; i < kOptionSpecs.size(); ++i) {
    text += std::string(kOptionSpecs[i].name) + " " + std::to_string(values_[i]) + "\r\n";
  }
  for (const std::string& line : keptLines_) text += line + "\r\n";
  return text;
}

int Options::Get(std::string_view name) const {
  const OptionSpec* spec = FindOption(name);
  // An unknown name gives 0, which looks the same as an option set to 0.
  return spec ? values_[IndexOf(spec)] : 0;
}

void Options::Set(std::string_view name, int value) {
  const OptionSpec* spec = FindOption(name);
  if (spec) values_[IndexOf(spec)] = std::clamp(value, spec->lowest, spec->highest);
}

std::string ReadOptionsText(const std::filesystem::path& saveFolder,
                            const std::filesystem::path& gameFolder) {
  const std::optional<KeptFile> kept = ReadKeptFile(saveFolder, gameFolder, kOptionsFile);
  // Parse turns empty text into the defaults, so a missing file needs no case of its own.
  if (!kept || !kept->text) return {};
  return *kept->text;
}

WriteFailure WriteOptions(const std::filesystem::path& saveFolder, const Options& options) {
  return ReplaceTextFile(saveFolder, kOptionsFile, options.Format());
}

}  // namespace velo
