#pragma once

#include <string>

#include "desktop/chance.h"

namespace velo {

// One of the four title jingles, "title1" to "title4", each equally likely.
std::string DrawTitleSound(Chance& chance);

}  // namespace velo
