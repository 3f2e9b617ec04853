#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "sound/mixer.h"

namespace velo {

// What plays the mix in a real run: a device that pulls blocks from the
// mixer on a thread of its own and gives the mixer its clock.
class AudioDevice : public Mixer::Output {
 public:
  // Told on the device's thread each time it asks for a block, before the
  // block is mixed: the program's clock at that moment.
  using BlockNote = std::function<void(std::uint64_t clockFrame)>;

  // The clock to make the mixer with: the device's. Should the device never
  // ask for sound, the clock gives it up and tells so (its `givenUp`).
  virtual Mixer::Clock Clock() = 0;
  // Pulls blocks from `mixer`, made with Clock(), from the program's first
  // use of that clock on.
  virtual void Start(Mixer& mixer) = 0;
  // The name of the driver behind it, for telling the player about it.
  virtual std::string Driver() const = 0;
};

}  // namespace velo
