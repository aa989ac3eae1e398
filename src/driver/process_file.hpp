#pragma once
#include "driver/console.hpp"
#include "driver/station.hpp"

namespace wexa {

// One spectrum file, from its copy "fft.txt" to "detected.txt":
// intake -> store -> peak search -> selection -> correlation and report.
void process_file(Station& station, Console& console);

}  // namespace wexa
