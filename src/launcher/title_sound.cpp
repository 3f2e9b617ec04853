/*
 * Forms a jingle's name from "title" and a drawn number.
 */
#include "launcher/title_sound.h"

namespace velo {

std::string DrawTitleSound(Chance& chance) {
  return "title" + std::to_string(chance.Whole(4, 1));
}

}  // namespace velo
