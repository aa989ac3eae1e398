/*
 * Turns the text of a setting into a double: an ampersand prefix selects digits of a fixed base,
 * anything else goes to the shared decimal reader. to_int16 narrows such a double in a separate
 * step, so a number too large for 16 bits ends at a limit.
 */
#include "io/number_reader.hpp"

#include <cmath>

#include "format/ascii.hpp"
#include "format/number_prefix.hpp"

namespace wexa {
namespace {

int digit_value(char c) {
  c = ascii::to_lower(c);
  if (ascii::is_digit(c)) return c - '0';
  if (ascii::is_lower(c)) return c - 'a' + 10;
  // Larger than each base in use, so read_radix stops at such a character.
  return 99;
}

// "&h1F", "&o17", "&b101": an integer in base 16, 8 or 2.
double read_radix(std::string_view digits, int base) {
  // A double keeps growing where an integer would overflow; "1F" in base 16 gives 1 * 16 + 15 =
  // 31.
  double value = 0.0;
  for (const char c : digits) {
    const int d = digit_value(c);
    if (d >= base) break;
    value = value * base + d;
  }
  return value;
}

}  // namespace

double read_number(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return 0.0;
  text.remove_prefix(start);
  if (text.size() >= 2 && text[0] == '&') {
    switch (ascii::to_lower(text[1])) {
      case 'h':
        return read_radix(text.substr(2), 16);
      case 'o':
        return read_radix(text.substr(2), 8);
      case 'b':
        return read_radix(text.substr(2), 2);
      default:
        return 0.0;
    }
  }
  return format::read_number_prefix<double>(text).value;
}

std::int16_t to_int16(double value) {
  // NaN would pass both limit tests below, and casting it to an integer is undefined.
  if (std::isnan(value)) return 0;
  const double rounded = std::nearbyint(value);
  if (rounded >= 32767.0) return 32767;
  if (rounded <= -32768.0) return -32768;
  return static_cast<std::int16_t>(rounded);
}

}  // namespace wexa
