#pragma once

#include "race/race_form.h"

namespace velo {

enum class RaceEndKind { kFinished, kAbandoned };

// The race loop, from the lap start of the current lap: tick after tick over
// the course, lap after lap, until the last lap ends or Escape is pressed.
RaceEndKind RaceLoop(RaceForm& form);

}  // namespace velo
