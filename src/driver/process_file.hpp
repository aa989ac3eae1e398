#pragma once
#include <string>

#include "driver/station.hpp"
#include "io/console.hpp"
#include "io/platform.hpp"

namespace wexa {

// One spectrum file, from its copy "fft.txt" to "detected.txt":
// intake -> store -> peak search -> selection -> peak examination -> table.
// The fault to show on row 1 (a log that could not be written), "" when none.
std::string process_file(Station& station, Console& console, Platform& platform);

}  // namespace wexa
