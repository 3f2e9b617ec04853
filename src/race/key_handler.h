#pragma once

#include <string>

#include "race/race_form.h"

namespace velo {

// Virtual-key codes the race listens for, as decimal text.
inline constexpr char kKeyEscape[] = "27";
inline constexpr char kKeySpace[] = "32";
inline constexpr char kKeyLeft[] = "37";
inline constexpr char kKeyUp[] = "38";
inline constexpr char kKeyRight[] = "39";
inline constexpr char kKeyDown[] = "40";
inline constexpr char kKeyC[] = "67";
inline constexpr char kKeyL[] = "76";
inline constexpr char kKeyN[] = "78";
inline constexpr char kKeyS[] = "83";
inline constexpr char kKeyY[] = "89";

// The race program's key-down handler, for every key, in the race or not:
// records the key in lastKey and sets the driving flags and the gear.
void RaceKeyDown(RaceForm& form, const std::string& key);

// The number a digit key answers (the key code minus 48); keys that are not
// digits of the main keyboard give numbers outside 0..9.
int KeyNumber(const std::string& key);

}  // namespace velo
