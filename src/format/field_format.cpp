// "#" fields: a format text of fields and literal text, one value per field.
//
//   field    = "#"... [ "." "#"... ]   P "#" before the point, D after it
//              ".##" (P = 0) is a field too; "##." is a field with a point, D = 0
//   literal  = every other character, copied as it stands
//
//   "peak ## ########.###Hz ##.#dB ###mHz " with 3, 137512.3456, 7.25f, 45.6f
//     -> "peak  3   137512.346Hz  7.3dB  46mHz "
//
// A value too wide for its field is marked with "%" and written in full:
//   "##.#" 12345  -> "%12345.0"     (up to three digits too many)
//   "##.#" 123456 -> "% 1.2E+5"     (more: exponent form)
//   "##.#" inf    -> "% 1.$"        (infinity and NaN)
#include "format/field_format.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "format/decimal_digits.hpp"

namespace wexa::format {
namespace {

struct Field {
  std::size_t begin = 0;
  std::size_t end = 0;  // one past the last character
  int integer_positions = 0;
  int decimals = 0;
  bool has_point = false;
};

bool starts_field(std::string_view format, std::size_t at) {
  return format[at] == '#' ||
         (format[at] == '.' && at + 1 < format.size() && format[at + 1] == '#');
}

std::optional<Field> next_field(std::string_view format, std::size_t from) {
  std::size_t at = from;
  while (at < format.size() && !starts_field(format, at)) ++at;
  if (at == format.size()) return std::nullopt;
  Field field;
  field.begin = at;
  while (at < format.size() && format[at] == '#') {
    ++field.integer_positions;
    ++at;
  }
  if (at < format.size() && format[at] == '.') {
    field.has_point = true;
    ++at;
    while (at < format.size() && format[at] == '#') {
      ++field.decimals;
      ++at;
    }
  }
  field.end = at;
  return field;
}

void append_digits(std::string& out, const DecimalDigits& number, std::int64_t first,
                   std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) out += number.digit(first + i);
}

void append_exponent(std::string& out, std::int64_t exponent) {
  out += 'E';
  out += exponent < 0 ? '-' : '+';
  const std::int64_t magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude >= 10) out += '%';
  out += std::to_string(magnitude);
}

// Infinity and NaN: laid out like 1 (or -1), "$" as the first decimal.
std::string non_finite_field(int integer_positions, int decimals, bool has_point, bool negative) {
  const std::string_view one = negative ? "-1" : "1";
  std::string out = "%";
  if (static_cast<std::size_t>(integer_positions) > one.size()) {
    out.append(static_cast<std::size_t>(integer_positions) - one.size(), ' ');
  }
  out += one;
  if (has_point) {
    out += '.';
    if (decimals >= 1) {
      out += '$';
      out.append(static_cast<std::size_t>(decimals - 1), '0');
    }
  }
  return out;
}

// Fits: P characters before the point, blanks first.
std::string fixed_field(int integer_positions, int decimals, bool has_point,
                        const DecimalDigits& rounded, std::int64_t integer_digits,
                        std::int64_t available) {
  std::string head;
  if (rounded.negative) head += '-';
  if (integer_digits > 0) {
    append_digits(head, rounded, 0, integer_digits);
  } else if (available >= 1) {
    head += '0';
  }
  std::string out;
  if (static_cast<std::size_t>(integer_positions) > head.size()) {
    out.append(static_cast<std::size_t>(integer_positions) - head.size(), ' ');
  }
  out += head;
  if (has_point) {
    out += '.';
    append_digits(out, rounded, rounded.point, decimals);
  }
  return out;
}

// Up to three digits too wide: every digit, no blanks.
std::string overflow_field(int decimals, bool has_point, const DecimalDigits& rounded,
                           std::int64_t integer_digits) {
  std::string out = "%";
  if (rounded.negative) out += '-';
  append_digits(out, rounded, 0, integer_digits);
  if (has_point) {
    out += '.';
    append_digits(out, rounded, rounded.point, decimals);
  }
  return out;
}

// Far too wide: a mantissa of max(P - 1, 1) integer digits and an exponent,
// taken from the value itself, not from its D-decimal rounding.
std::string exponent_field(int integer_positions, int decimals, bool has_point,
                           DecimalDigits value) {
  const std::int64_t mantissa_digits = std::max(integer_positions - 1, 1);
  round_to_digits(value, mantissa_digits + decimals);
  std::string out = "%";
  if (value.negative) {
    out += '-';
  } else if (integer_positions >= 2) {
    out += ' ';
  }
  append_digits(out, value, 0, mantissa_digits);
  if (has_point) {
    out += '.';
    append_digits(out, value, mantissa_digits, decimals);
  }
  append_exponent(out, value.point - mantissa_digits);
  return out;
}

}  // namespace

std::string layout_field(int integer_positions, int decimals, bool has_point, FieldValue value) {
  integer_positions = std::max(integer_positions, 0);
  decimals = has_point ? std::max(decimals, 0) : 0;

  if (value.kind() != FieldValue::Kind::Integer && !std::isfinite(value.real())) {
    return non_finite_field(integer_positions, decimals, has_point, std::signbit(value.real()));
  }
  const DecimalDigits exact = value.kind() == FieldValue::Kind::Integer
                                  ? integer_digits(value.integer())
                                  : real_digits(value.real());
  DecimalDigits rounded = exact;
  round_to_decimals(rounded, decimals);

  // The '-' takes one of the P positions, even for a value that rounds to 0.
  const std::int64_t available = integer_positions - (exact.negative ? 1 : 0);
  const std::int64_t integer_digits_count =
      rounded.is_zero() ? 0 : std::max<std::int64_t>(rounded.point, 0);
  if (integer_digits_count <= available) {
    return fixed_field(integer_positions, decimals, has_point, rounded, integer_digits_count,
                       available);
  }
  if (integer_digits_count <= available + 3) {
    return overflow_field(decimals, has_point, rounded, integer_digits_count);
  }
  return exponent_field(integer_positions, decimals, has_point, exact);
}

std::string format_fields(std::string_view format, std::initializer_list<FieldValue> values) {
  std::string out;
  std::size_t read = 0;
  for (const FieldValue& value : values) {
    const std::optional<Field> field = next_field(format, read);
    if (!field) break;  // more values than fields: the rest are not shown
    out.append(format.substr(read, field->begin - read));
    out += layout_field(field->integer_positions, field->decimals, field->has_point, value);
    read = field->end;
  }
  const std::optional<Field> field = next_field(format, read);
  const std::size_t literal_end = field ? field->begin : format.size();
  out.append(format.substr(read, literal_end - read));
  return out;
}

}  // namespace wexa::format
