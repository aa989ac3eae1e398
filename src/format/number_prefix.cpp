#include "format/number_prefix.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

#include "format/ascii.hpp"

namespace wexa::format {
namespace {

// One past [sign] digits at `p`, or `p` itself when no digit follows: the
// extent of a valid exponent's digits.
const char* exponent_digits_end(const char* p, const char* last) {
  const char* q = p;
  if (q < last && (*q == '+' || *q == '-')) ++q;
  if (q == last || !ascii::is_digit(*q)) return p;
  while (q < last && ascii::is_digit(*q)) ++q;
  return q;
}

// For a mantissa [first, last) (no sign) whose value is out of range: true
// when it overflowed, false when it underflowed. Decided by the decimal order
// of the first significant digit, which is >= 0 for every overflow and far
// below 0 for every underflow.
bool overflowed(const char* first, const char* last) {
  long long integer_digits = 0;
  long long first_significant = -1;  // index among all mantissa digits
  long long digit_index = 0;
  bool in_fraction = false;
  const char* p = first;
  for (; p < last; ++p) {
    if (*p == '.') {
      in_fraction = true;
      continue;
    }
    if (!ascii::is_digit(*p)) break;
    if (!in_fraction) ++integer_digits;
    if (first_significant < 0 && *p != '0') first_significant = digit_index;
    ++digit_index;
  }
  if (first_significant < 0) return false;
  long long exponent = 0;
  if (p < last) {  // at the exponent letter
    ++p;
    const bool negative = p < last && *p == '-';
    if (p < last && (*p == '+' || *p == '-')) ++p;
    for (; p < last && ascii::is_digit(*p); ++p) {
      exponent = std::min(exponent * 10 + (*p - '0'), 1'000'000'000LL);
    }
    if (negative) exponent = -exponent;
  }
  return integer_digits - 1 - first_significant + exponent >= 0;
}

// from_chars knows only E and e: a D or d exponent is read from a copy of the
// number with the letter replaced.
template <typename Real>
std::from_chars_result from_chars_d_exponent(const char* digits, const char* letter,
                                             const char* exponent_end, Real& value) {
  std::string copy(digits, exponent_end);
  copy[static_cast<std::size_t>(letter - digits)] = 'e';
  const auto result = std::from_chars(copy.data(), copy.data() + copy.size(), value);
  return {digits + (result.ptr - copy.data()), result.ec};
}

}  // namespace

template <typename Real>
NumberPrefix<Real> read_number_prefix(std::string_view text) {
  const char* const first = text.data();
  const char* const last = first + text.size();
  const char* digits = first;
  bool negative = false;
  if (digits < last && (*digits == '+' || *digits == '-')) {
    negative = *digits == '-';
    ++digits;
  }
  // Checked here so that from_chars sees neither a second sign nor "inf"/"nan".
  if (digits == last || !(ascii::is_digit(*digits) || *digits == '.')) return {};
  Real value{};
  std::from_chars_result result = std::from_chars(digits, last, value);
  if (result.ec == std::errc::invalid_argument) return {};
  const char* end = result.ptr;
  if (end < last && (*end == 'D' || *end == 'd')) {
    const char* exponent_end = exponent_digits_end(end + 1, last);
    if (exponent_end != end + 1) {
      result = from_chars_d_exponent(digits, end, exponent_end, value);
      end = result.ptr;
    }
  }
  if (result.ec == std::errc::result_out_of_range) {
    value = overflowed(digits, end) ? std::numeric_limits<Real>::infinity() : Real{0};
  }
  return {negative ? -value : value, static_cast<std::size_t>(end - first)};
}

template NumberPrefix<float> read_number_prefix<float>(std::string_view);
template NumberPrefix<double> read_number_prefix<double>(std::string_view);

}  // namespace wexa::format
