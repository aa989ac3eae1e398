#pragma once
// A number as significant decimal digits and a point position, the form in
// which "#" fields are rounded and laid out.
//
//   value = (negative ? -1 : 1) * 0.d1 d2 ... dn * 10^point
//   137512.3456 -> digits "1375123456", point 6
//   0.00125     -> digits "125",        point -2
//   0           -> digits "",           point 0
#include <array>
#include <cstdint>

namespace wexa::format {

struct DecimalDigits {
  // 19 digits hold any 64-bit integer; doubles keep at most 16.
  static constexpr int kCapacity = 20;

  bool negative = false;
  int count = 0;  // significant digits, no leading or trailing zeros
  int point = 0;  // digits before the decimal point (may be <= 0 or > count)
  std::array<char, kCapacity> digits{};

  bool is_zero() const { return count == 0; }
  // The digit at `index` counted from the first significant one; '0' outside.
  char digit(std::int64_t index) const {
    return index >= 0 && index < count ? digits[static_cast<std::size_t>(index)] : '0';
  }
};

// The exact digits of an integer.
DecimalDigits integer_digits(std::int64_t value);

// A finite double written with at most 16 significant digits, rounded half
// away from zero from its exact binary value.
DecimalDigits real_digits(double value);

// Keeps the first `keep` significant digits, rounding half away from zero
// (`keep` <= 0 rounds at or above the first digit).
void round_to_digits(DecimalDigits& number, std::int64_t keep);

// Rounds half away from zero to `decimals` digits after the point.
void round_to_decimals(DecimalDigits& number, std::int64_t decimals);

}  // namespace wexa::format
