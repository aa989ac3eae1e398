#include "io/number_reader.hpp"

#include <charconv>
#include <cmath>
#include <string>

namespace wexa {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int digit_value(char c) {
  c = lower(c);
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return 99;
}

// "&h1F", "&o17", "&b101": an integer in base 16, 8 or 2.
double read_radix(std::string_view digits, int base) {
  double value = 0.0;
  for (const char c : digits) {
    const int d = digit_value(c);
    if (d >= base) break;
    value = value * base + d;
  }
  return value;
}

// The longest prefix of the form [sign] digits [. digits] [(e|d) [sign] digits].
double read_decimal(std::string_view text) {
  std::string number;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') number.push_back('-');
    ++i;
  }
  bool any_digit = false;
  while (i < text.size() && is_digit(text[i])) {
    number.push_back(text[i++]);
    any_digit = true;
  }
  if (i < text.size() && text[i] == '.') {
    number.push_back(text[i++]);
    while (i < text.size() && is_digit(text[i])) {
      number.push_back(text[i++]);
      any_digit = true;
    }
  }
  if (!any_digit) return 0.0;
  if (i < text.size() && (lower(text[i]) == 'e' || lower(text[i]) == 'd')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent.push_back(text[j++]);
    const std::size_t digits_start = j;
    while (j < text.size() && is_digit(text[j])) exponent.push_back(text[j++]);
    if (j > digits_start) number += exponent;
  }
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: the nearest limit.
    const bool tiny = number.find("e-") != std::string::npos;
    const bool negative = number.front() == '-';
    value = tiny ? 0.0 : HUGE_VAL;
    if (negative) value = -value;
  }
  return value;
}

}  // namespace

double read_number(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return 0.0;
  text.remove_prefix(start);
  if (text.size() >= 2 && text[0] == '&') {
    switch (lower(text[1])) {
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
  return read_decimal(text);
}

std::int16_t to_int16(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::nearbyint(value);
  if (rounded >= 32767.0) return 32767;
  if (rounded <= -32768.0) return -32768;
  return static_cast<std::int16_t>(rounded);
}

}  // namespace wexa
