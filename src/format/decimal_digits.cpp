// Exact decimal digits of integers and doubles, and half-away-from-zero
// rounding on them.
//
// A double is read from its exact decimal expansion ("%.766e" prints all of
// it: a double has at most 767 significant digits), so a tie at the 16th
// digit is recognised as a tie and not as whatever a binary rounding gives.
#include "format/decimal_digits.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace wexa::format {
namespace {

constexpr int kSignificantDigits = 16;
// Digits printed on the fast path: enough to settle the 16th digit unless the
// rest reads exactly "5000...", which may hide a tie.
constexpr int kProbeDigits = 25;
constexpr int kExactDigits = 767;

void trim_trailing_zeros(DecimalDigits& number) {
  while (number.count > 0 && number.digits[static_cast<std::size_t>(number.count - 1)] == '0') {
    --number.count;
  }
  if (number.count == 0) number.point = 0;
}

// Parses "d.ddd...e+XX" (as printed by "%.*e" of a positive value) into
// `mantissa` (all its digits, point dropped) and returns the decimal exponent.
int parse_scientific(std::string_view text, char* mantissa, int& mantissa_count) {
  mantissa_count = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] != '.') mantissa[mantissa_count++] = text[i];
  }
  int exponent = 0;
  if (i + 1 < text.size()) {
    std::size_t first = i + 1;
    if (text[first] == '+') ++first;
    std::from_chars(text.data() + first, text.data() + text.size(), exponent);
  }
  return exponent;
}

bool tail_may_hide_a_tie(const char* mantissa, int mantissa_count) {
  if (mantissa_count <= kSignificantDigits || mantissa[kSignificantDigits] != '5') return false;
  for (int i = kSignificantDigits + 1; i < mantissa_count; ++i) {
    if (mantissa[i] != '0') return false;
  }
  return true;
}

}  // namespace

DecimalDigits integer_digits(std::int64_t value) {
  DecimalDigits number;
  number.negative = value < 0;
  // Magnitude in unsigned so that the most negative value stays exact.
  const std::uint64_t magnitude =
      number.negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  if (magnitude == 0) return number;
  const auto result =
      std::to_chars(number.digits.data(), number.digits.data() + number.digits.size(), magnitude);
  number.count = static_cast<int>(result.ptr - number.digits.data());
  number.point = number.count;
  trim_trailing_zeros(number);
  return number;
}

DecimalDigits real_digits(double value) {
  DecimalDigits number;
  number.negative = std::signbit(value);
  if (value == 0.0 || !std::isfinite(value)) return number;

  // Room for the exact expansion: digits, point, "e-324", terminator.
  char text[kExactDigits + 16];
  char mantissa[kExactDigits + 1];
  const double magnitude = std::fabs(value);
  int length = std::snprintf(text, sizeof text, "%.*e", kProbeDigits - 1, magnitude);
  int mantissa_count = 0;
  int exponent = parse_scientific(std::string_view(text, static_cast<std::size_t>(length)),
                                  mantissa, mantissa_count);
  if (tail_may_hide_a_tie(mantissa, mantissa_count)) {
    length = std::snprintf(text, sizeof text, "%.*e", kExactDigits - 1, magnitude);
    exponent = parse_scientific(std::string_view(text, static_cast<std::size_t>(length)), mantissa,
                                mantissa_count);
  }

  // The expansion is exact (or, on the fast path, far enough from a tie):
  // the 17th digit alone decides the half-away-from-zero rounding.
  number.count = std::min(mantissa_count, kSignificantDigits + 1);
  for (int i = 0; i < number.count; ++i) number.digits[static_cast<std::size_t>(i)] = mantissa[i];
  number.point = exponent + 1;
  round_to_digits(number, kSignificantDigits);
  trim_trailing_zeros(number);
  return number;
}

void round_to_digits(DecimalDigits& number, std::int64_t keep) {
  if (keep >= number.count) return;
  if (keep < 0 || number.digits[static_cast<std::size_t>(keep)] < '5') {
    number.count = keep < 0 ? 0 : static_cast<int>(keep);
    trim_trailing_zeros(number);
    return;
  }
  // Round up: add one at the last kept digit, carrying through nines.
  int index = static_cast<int>(keep) - 1;
  while (index >= 0 && number.digits[static_cast<std::size_t>(index)] == '9') --index;
  if (index < 0) {
    number.digits[0] = '1';
    number.count = 1;
    number.point += 1;
    return;
  }
  ++number.digits[static_cast<std::size_t>(index)];
  number.count = index + 1;
}

void round_to_decimals(DecimalDigits& number, std::int64_t decimals) {
  if (number.is_zero()) return;
  round_to_digits(number, number.point + decimals);
}

}  // namespace wexa::format
