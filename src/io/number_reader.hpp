#pragma once
// The number reader of the settings file: blanks skipped, then a decimal
// number (format/number_prefix.hpp) or an integer after "&h", "&o", "&b" in
// hexadecimal, octal or binary; whatever follows is ignored; no number gives 0.
#include <cstdint>
#include <string_view>

namespace wexa {

double read_number(std::string_view text);

// Rounds to the nearest integer, halves to even, saturating at the 16-bit limits.
std::int16_t to_int16(double value);

}  // namespace wexa
