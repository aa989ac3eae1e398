#pragma once
// Plain number-to-text conversions, the only way numbers reach the screen
// and the files apart from "#" fields.
//
//   int_text(5)            == " 5"         int_text(-5) == "-5"
//   float_text(12000.385f) == " 12000.38"  ("% .7g", trailing "." removed)
//   double_text(0.1)       == " 0.1"       ("% .16g")
//
// Printed numbers run together: print_int follows an integer with one blank,
// a float or double text is followed by nothing, so " 5  1.5-2.25".
#include <cstdint>
#include <string>

namespace wexa::format {

std::string int_text(std::int64_t value);
std::string float_text(float value);
std::string double_text(double value);

std::string print_int(std::int64_t value);

}  // namespace wexa::format
