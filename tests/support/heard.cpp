/*
 * Reads a recorded list of sound-control calls back as names, values and counts that tests can
 * compare. Played renders the trace from its start up to a limit, while the Heard queries scan
 * from a given call to the end. Whatever asks about starts goes through IsStart, so one-shot and
 * looping sounds count alike.
 */
#include "support/heard.h"

namespace velo::testing {

bool IsStart(const SoundCall& call) {
  return call.op == "PlayOnce" || call.op == "PlayLooping";
}

std::string Played(const SoundTrace& trace, std::size_t upTo) {
  std::string played;
  for (std::size_t i = 0; i < trace.calls.size() && i < upTo; ++i) {
    const SoundCall& call = trace.calls[i];
    if (!IsStart(call)) continue;
    if (!played.empty()) played += ' ';
    // A start of "go", a spacer and a start of "left" read "go , left".
    played += call.sound == "spacer" ? "," : call.sound;
  }
  return played;
}

std::vector<std::string> Heard::Sounds(std::size_t from) const {
  std::vector<std::string> names;
  for (std::size_t i = from; i < trace.calls.size(); ++i) {
    const SoundCall& call = trace.calls[i];
    if (IsStart(call) && call.sound != "spacer" && call.sound != "careng") {
      names.push_back(call.sound);
    }
  }
  return names;
}

std::vector<std::int64_t> Heard::Values(const std::string& op, const std::string& sound,
                                        std::size_t from) const {
  std::vector<std::int64_t> values;
  for (std::size_t i = from; i < trace.calls.size(); ++i) {
    const SoundCall& call = trace.calls[i];
    if (call.op == op && call.sound == sound) values.push_back(call.value);
  }
  return values;
}

int Heard::Starts(const std::string& sound, std::size_t from) const {
  int count = 0;
  for (std::size_t i = from; i < trace.calls.size(); ++i) {
    count += IsStart(trace.calls[i]) && trace.calls[i].sound == sound;
  }
  return count;
}

}  // namespace velo::testing
