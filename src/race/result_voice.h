#pragma once

#include <string>

#include "audio/playback.h"
#include "audio/spoken_numbers.h"

namespace velo {

// The spoken result is a chain of words, numbers and pauses that a key cuts
// short: each link says whether the chain may go on (no key is pending).
class ResultVoice {
 public:
  explicit ResultVoice(Playback& p) : p_(p) {}

  bool Word(const std::string& name) {
    SayUntilKey(p_, name);
    return NoKey();
  }
  bool Number(double n) {
    SayNumber(p_, n);
    return NoKey();
  }
  bool Wait(int units) {
    Pause(p_, units);
    return NoKey();
  }
  bool Fanfare(const std::string& name) {
    PlayWait(p_, name);
    return NoKey();
  }

 private:
  bool NoKey() const { return p_.lastKey.empty(); }
  Playback& p_;
};

}  // namespace velo
