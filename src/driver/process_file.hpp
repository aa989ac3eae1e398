#pragma once
#include "driver/station.hpp"
#include "io/console.hpp"
#include "io/platform.hpp"

namespace wexa {

// One spectrum file, from its copy "fft.txt" to "detected.txt":
// intake -> store -> peak search -> selection -> peak examination -> table.
void process_file(Station& station, Console& console, Platform& platform);

}  // namespace wexa
