#include "format/field_format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace wexa::format {
namespace {

struct OneFieldCase {
  std::string_view format;
  FieldValue value;
  std::string_view expected;
};

void expect_cases(const OneFieldCase* begin, const OneFieldCase* end) {
  for (const OneFieldCase* c = begin; c != end; ++c) {
    const double shown = c->value.kind() == FieldValue::Kind::Integer
                             ? static_cast<double>(c->value.integer())
                             : c->value.real();
    EXPECT_EQ(format_fields(c->format, {c->value}), c->expected)
        << "format \"" << c->format << "\" value " << shown;
  }
}

TEST(FieldLayout, FitsOverflowsAndExponentForms) {
  const OneFieldCase cases[] = {
      {"######.###", 137549.986, "137549.986"},
      {"######.###", 0.5, "     0.500"},
      {"######.###", -0.5, "    -0.500"},
      {"######.###", 0.0, "     0.000"},
      {"######.###", 1234567.0, "%1234567.000"},
      {"##.#", 12.35f, "12.4"},
      {"##.#", -5.25f, "-5.3"},
      {"##.#", -12.3f, "%-12.3"},
      {"##.#", 0.04f, " 0.0"},
      {"##.#", -0.04f, "-0.0"},
      {"##.#", 12345.0f, "%12345.0"},
      {"##.#", 123456.0f, "% 1.2E+5"},
      {"##.#", -12345.0f, "%-1.2E+4"},
      {"#.#", 9.96, "%10.0"},
      {"#.#", -0.5, "-.5"},
      {"###", -0.4, " -0"},
      {"#", -2.5, "%-3"},
      {"##", 5, " 5"},
      {"##", -5, "-5"},
      {"##", 123, "%123"},
      {"##", -12, "%-12"},
      {"###", 999999, "%999999"},
      {"###", 1234567, "% 12E+5"},
      // A negative zero is negative; rounding to zero keeps the sign.
      {"##.#", -0.0, "-0.0"},
      {"###", -0.0f, " -0"},
      // Rounding carries into a new integer digit.
      {"###.##", 99.995, "100.00"},
      {"##.#", 99.96, "%100.0"},
      // Integers are exact, also beyond 16 digits and at the 64-bit limits.
      {"####################", std::int64_t{9007199254740993}, "    9007199254740993"},
      {"####################", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
      {"###.##", 7, "  7.00"},
      // Exponent form: the mantissa carries, the exponent gets its "%",
      // a one-position field has no sign blank.
      {"##.#", 9.96e6, "% 1.0E+7"},
      {"##.#", 1.25e12, "% 1.3E+%12"},
      {"#", 12345, "%1E+4"},
      {"#", -12345, "%-1E+4"},
      {"####.##", 1.23456789e9, "% 123.46E+7"},
      {"##.#", 1e300, "% 1.0E+%300"},
      // Tiny values round to zero.
      {"##.##", 4.9e-324, " 0.00"},
      {"##.##", 0.005, " 0.01"},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

TEST(FieldLayout, RoundsTheSixteenDigitDecimalHalfAwayFromZero) {
  const OneFieldCase cases[] = {
      // The double 2.675 is 2.67499999999999982...: 16 digits make it 2.675.
      {"#.##", 2.675, "2.68"},
      {"#.##", -2.675, "%-2.68"},
      // The float 2.675 is 2.67499995231...: widened exactly, no 7-digit step.
      {"#.##", 2.675f, "2.67"},
      // Exact binary ties at the last decimal go away from zero.
      {"#.##", 0.125, "0.13"},
      {"#.##", 0.375, "0.38"},
      {"##.##", -0.125, "-0.13"},
      {"#", 0.5, "1"},
      {"#", 1.5, "2"},
      {"#", 2.5, "3"},
      // An exact tie at the 17th digit: 1234567890123456.5 -> ...457.
      {"################", 1234567890123456.5, "1234567890123457"},
      {"################", 1234567890123456.25, "1234567890123456"},
      // 0.1 + 0.2 = 0.30000000000000004: 16 digits give 0.3.
      {"#.#################", 0.1 + 0.2, "0.30000000000000000"},
      // The largest double: 16 digits, then zeros.
      {"##.###", std::numeric_limits<double>::max(), "% 1.798E+%308"},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

TEST(FieldLayout, InfinityAndNanMarkedWithDollar) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const OneFieldCase cases[] = {
      {"##.#", -inf, "%-1.$"},
      {"######.###", inf, "%     1.$00"},
      {"###", nan, "%  1"},
      {"###", -nan, "% -1"},
      {"##.#", std::numeric_limits<float>::infinity(), "% 1.$"},
      {"#", -inf, "%-1"},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

TEST(FieldLayout, PointOnlyAndTrailingPointFields) {
  const OneFieldCase cases[] = {
      // ".##" has no integer positions: a fitting value shows no "0".
      {".##", 0.5, ".50"},
      {".##", -0.5, "%-.50"},
      {".##", 5.0, "%5.00"},
      {".##", 12345.0, "%1.23E+4"},
      // "##." keeps its point with no decimals.
      {"##.", 5.0, " 5."},
      {"##.", 5.5, " 6."},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

TEST(FieldFormat, FormatsOfTheProgram) {
  EXPECT_EQ(format_fields("######.###", {137549.986}), "137549.986");
  EXPECT_EQ(format_fields("#### ######.###", {17, 137512.3456}), "  17 137512.346");
  EXPECT_EQ(format_fields("peak ## ########.###Hz ##.#dB ###mHz ", {3, 137512.3456, 7.25f, 45.6f}),
            "peak  3   137512.346Hz  7.3dB  46mHz ");
  EXPECT_EQ(format_fields("## ######.###Hz ##.#dB ###mHz", {12, 137512.3456, -23.45f, 45.6f}),
            "12 137512.346Hz %-23.5dB  46mHz");
}

TEST(FieldFormat, LiteralTextAndValueCounts) {
  struct Case {
    std::string_view format;
    std::string expected;
    std::string actual;
  };
  const Case cases[] = {
      {"f=##Hz, w=#.#", "f= 5Hz, w=2.5", format_fields("f=##Hz, w=#.#", {5, 2.5})},
      // Fewer values: stop before the next unfilled field.
      {"a ## b ## c", "a  1 b ", format_fields("a ## b ## c", {1})},
      {"a ## b ## c", "a ", format_fields("a ## b ## c", {})},
      // More values: the extra ones are not shown.
      {"a ## b", "a  1 b", format_fields("a ## b", {1, 2, 3})},
      // No field at all: the text as it stands.
      {"no fields. here", "no fields. here", format_fields("no fields. here", {1})},
      {"", "", format_fields("", {1.5})},
      // A "." not followed by "#" is literal unless it ends a "#" run.
      {"x. ## y.", "x.  4 y.", format_fields("x. ## y.", {4})},
      // Adjacent fields: ".#" starts the second one.
      {"##.##.#", " 1.00.5", format_fields("##.##.#", {1, 0.5})},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << "format \"" << c.format << "\"";
}

// Reference for the fixed layout: the exact expansion from "%.1100f", rounded
// half away from zero by hand to 16 significant digits and then to
// `decimals` places, right-aligned in `width` characters before the point.
std::string round_half_away(std::string digits, std::size_t keep) {
  // `digits` holds only '0'..'9'; returns the first `keep` digits rounded,
  // possibly one digit longer after a carry.
  const bool up = keep < digits.size() && digits[keep] >= '5';
  digits.resize(std::min(keep, digits.size()), '0');
  digits.resize(keep, '0');
  if (up) {
    std::size_t i = keep;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  return digits;
}

std::string reference_fixed(double value, int width, int decimals) {
  std::string text(1200, '\0');
  text.resize(static_cast<std::size_t>(
      std::snprintf(text.data(), text.size(), "%.1100f", std::fabs(value))));
  const std::size_t point = text.find('.');
  std::string all = text.substr(0, point) + text.substr(point + 1);
  std::size_t integer_digits = point;
  // Drop leading zeros, counting them off the integer part.
  std::size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) first = all.size();
  all.erase(0, first);
  long long int_len = static_cast<long long>(integer_digits) - static_cast<long long>(first);
  std::string sig = round_half_away(all, std::min<std::size_t>(16, all.size()));
  if (sig.size() > std::min<std::size_t>(16, all.size())) ++int_len;
  // Back to a fixed string of integer digits and many fraction digits.
  std::string fixed;
  if (int_len <= 0) {
    fixed = std::string(static_cast<std::size_t>(-int_len), '0') + sig;
    int_len = 0;
  } else {
    fixed = sig;
    if (fixed.size() < static_cast<std::size_t>(int_len)) fixed.resize(int_len, '0');
  }
  fixed.resize(static_cast<std::size_t>(int_len) + 40, '0');
  std::string rounded = round_half_away(
      fixed, static_cast<std::size_t>(int_len) + static_cast<std::size_t>(decimals));
  const std::size_t new_int_len = rounded.size() - static_cast<std::size_t>(decimals);
  std::string integer_part = rounded.substr(0, new_int_len);
  const std::size_t nonzero = integer_part.find_first_not_of('0');
  integer_part = nonzero == std::string::npos ? "0" : integer_part.substr(nonzero);
  std::string head = (std::signbit(value) ? "-" : "") + integer_part;
  std::string out(static_cast<std::size_t>(width) - head.size(), ' ');
  out += head;
  out += '.';
  out += rounded.substr(new_int_len);
  return out;
}

TEST(FieldLayout, MatchesExactReferenceForRandomValues) {
  std::mt19937_64 random(20240611);
  std::uniform_int_distribution<int> exponent(-12, 14);
  std::uniform_real_distribution<double> unit(1.0, 10.0);
  std::uniform_int_distribution<int> decimals(0, 6);
  std::uniform_int_distribution<std::int64_t> dyadic(-4000000, 4000000);
  for (int i = 0; i < 20000; ++i) {
    double value = 0;
    switch (i % 3) {
      case 0:  // any magnitude
        value = unit(random) * std::pow(10.0, exponent(random));
        break;
      case 1:  // exact binary ties at a few decimals
        value = static_cast<double>(dyadic(random)) / 1024.0;
        break;
      default: {  // near-ties at the 16th digit: short decimals parsed
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", static_cast<double>(dyadic(random)) / 1000.0);
        value = std::strtod(text, nullptr);
        break;
      }
    }
    if (i % 2 == 1) value = -value;
    const int d = decimals(random);
    const int width = 22;
    ASSERT_EQ(layout_field(width, d, true, value), reference_fixed(value, width, d))
        << "value " << value << " decimals " << d;
    const float narrow = static_cast<float>(value);
    ASSERT_EQ(layout_field(width, d, true, narrow),
              reference_fixed(static_cast<double>(narrow), width, d))
        << "float value " << narrow << " decimals " << d;
  }
}

// Doubles in [1, 2) whose exact tail after the 16th digit is 1/2 -+ k/2^37
// in units of that digit: within 1e-9 of a tie, so only the exact expansion
// decides. v = n / 2^52, and frac(n * 10^15 / 2^52) = (n * 5^15 mod 2^37) / 2^37.
double near_tie(std::int64_t offset_units) {
  constexpr std::uint64_t kModulus = std::uint64_t{1} << 37;
  std::uint64_t five_pow = 1;
  for (int i = 0; i < 15; ++i) five_pow *= 5;
  std::uint64_t inverse = five_pow;  // Newton: inverse of an odd number mod 2^64
  for (int i = 0; i < 6; ++i) inverse *= 2 - five_pow * inverse;
  const std::uint64_t target = (kModulus / 2 + static_cast<std::uint64_t>(offset_units)) % kModulus;
  const std::uint64_t n = (std::uint64_t{1} << 52) + (target * inverse) % kModulus;
  return std::ldexp(static_cast<double>(n), -52);
}

TEST(FieldLayout, NearTiesAtTheSixteenthDigitUseTheExactExpansion) {
  for (const std::int64_t offset : {-1, -2, -68, 1, 2, 68}) {
    const double value = near_tie(offset);
    EXPECT_EQ(layout_field(1, 15, true, value), reference_fixed(value, 1, 15))
        << "offset " << offset;
  }
  // Just below the tie the 16 digits are the truncated ones.
  const double below = near_tie(-1);
  char exact[400];
  std::snprintf(exact, sizeof exact, "%.40f", below);
  EXPECT_EQ(layout_field(1, 15, true, below), std::string(exact, 17));
}

}  // namespace
}  // namespace wexa::format
