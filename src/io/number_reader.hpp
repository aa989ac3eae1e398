#pragma once
// The number reader of the settings file: blanks skipped, optional sign,
// digits with an optional point, optional exponent after "e" or "d";
// "&h", "&o", "&b" prefixes for hexadecimal, octal and binary integers;
// whatever follows is ignored; no number gives 0.
#include <cstdint>
#include <string_view>

namespace wexa {

double read_number(std::string_view text);

// Rounds to the nearest integer, halves to even, saturating at the 16-bit limits.
std::int16_t to_int16(double value);

}  // namespace wexa
