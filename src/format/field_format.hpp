#pragma once
// Formatted output with "#" fields.
//
// A format text holds fields ("###", "######.###", ".##") and literal text.
// Each value fills the next field; text before, between and after the fields
// is copied. A value too wide for its field is marked with "%":
//   format_fields("##.#", {12.35f})   == "12.4"
//   format_fields("##.#", {-12.3f})   == "%-12.3"
//   format_fields("##.#", {123456.f}) == "% 1.2E+5"
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace wexa::format {

// One value for a field: an integer (taken exactly), a 32-bit float (widened
// exactly to double) or a double.
class FieldValue {
 public:
  enum class Kind { Integer, Real };

  FieldValue(int value) : kind_(Kind::Integer), integer_(value) {}
  FieldValue(long value) : kind_(Kind::Integer), integer_(value) {}
  FieldValue(long long value) : kind_(Kind::Integer), integer_(value) {}
  FieldValue(float value) : kind_(Kind::Real), real_(value) {}
  FieldValue(double value) : kind_(Kind::Real), real_(value) {}

  Kind kind() const { return kind_; }
  std::int64_t integer() const { return integer_; }
  double real() const { return real_; }

 private:
  Kind kind_;
  std::int64_t integer_ = 0;
  double real_ = 0.0;
};

// Lays out every value in turn and returns the whole text (no line end).
std::string format_fields(std::string_view format, std::initializer_list<FieldValue> values);

// One value laid out in a field of `integer_positions` "#" before the point
// and `decimals` "#" after it; `has_point` tells whether the field has a ".".
std::string layout_field(int integer_positions, int decimals, bool has_point, FieldValue value);

}  // namespace wexa::format
