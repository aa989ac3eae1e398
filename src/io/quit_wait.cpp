/*
 * Waits in short slices against an end time fixed at the start, so slices that overrun and time
 * spent on keys do not lengthen the total. Zero or negative seconds return false without taking a
 * key.
 */
#include "io/quit_wait.hpp"

#include <algorithm>

namespace wexa {

bool wait_unless_quit(Platform& platform, Console& console, double seconds) {
  const double end = platform.clock_seconds() + seconds;
  for (double left = seconds; left > 0.0; left = end - platform.clock_seconds()) {
    platform.wait_seconds(std::min(left, kKeyPollSeconds));
    if (console.take_key() == "q") return true;
  }
  return false;
}

}  // namespace wexa
