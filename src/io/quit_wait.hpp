#pragma once
// A wait inside the handling of one file that the operator can cut short.
#include "io/console.hpp"
#include "io/platform.hpp"

namespace wexa {

inline constexpr double kKeyPollSeconds = 0.25;  // [s] between two looks at the keyboard

// Waits `seconds` in steps of kKeyPollSeconds, taking one pending key after
// each step. True as soon as "q" is taken (the wait then ends); other keys
// are used up.
bool wait_unless_quit(Platform& platform, Console& console, double seconds);

}  // namespace wexa
