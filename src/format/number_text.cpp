// Plain number text, C printf style with a blank in place of a plus sign:
//   integer "% d"     5 -> " 5", -5 -> "-5"
//   float   "% .7g"   12000.385f -> " 12000.38", 1e-5f -> " 1e-05"
//   double  "% .16g"  0.1 -> " 0.1", 1e16 -> " 1e+16"
#include "format/number_text.hpp"

#include <charconv>
#include <cstdio>

namespace wexa::format {
namespace {

std::string general_text(double value, int significant_digits) {
  // " -1.797693134862316e+308" and the like fit with room to spare.
  char text[48];
  const int length = std::snprintf(text, sizeof text, "% .*g", significant_digits, value);
  std::string out(text, static_cast<std::size_t>(length > 0 ? length : 0));
  if (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

}  // namespace

std::string int_text(std::int64_t value) {
  char text[24];
  char* first = text;
  if (value >= 0) *first++ = ' ';
  const auto result = std::to_chars(first, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string float_text(float value) { return general_text(static_cast<double>(value), 7); }

std::string double_text(double value) { return general_text(value, 16); }

std::string print_int(std::int64_t value) { return int_text(value) + ' '; }

}  // namespace wexa::format
