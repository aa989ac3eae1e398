/*
 * Pins the exact text of the plain number conversions, sign column included: a value without a
 * minus starts with a blank, a negative one, -0.0f too, with its "-". Whole strings are compared,
 * so one lost blank fails a case.
 */
#include "format/number_text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace wexa::format {
namespace {

struct TextCase {
  std::string actual;
  std::string expected;
};

TEST(NumberText, PlainConversions) {
  // Float rows keep at most seven significant digits and double rows sixteen, so 0.1 + 0.2 hides
  // its last-bit error and shows as 0.3.
  const TextCase cases[] = {
      {int_text(5), " 5"},
      {int_text(-5), "-5"},
      {int_text(0), " 0"},
      {int_text(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {float_text(5.0f), " 5"},
      {float_text(12000.385f), " 12000.38"},
      {float_text(-2.25f), "-2.25"},
      {float_text(0.1f), " 0.1"},
      {float_text(1234567.0f), " 1234567"},
      {float_text(12345678.0f), " 1.234568e+07"},
      {float_text(0.0001f), " 0.0001"},
      {float_text(0.00001f), " 1e-05"},
      {float_text(-0.0f), "-0"},
      {double_text(0.1), " 0.1"},
      {double_text(137549.986), " 137549.986"},
      {double_text(0.1 + 0.2), " 0.3"},
      {double_text(1234567890123456.0), " 1234567890123456"},
      {double_text(1e16), " 1e+16"},
      {double_text(-1.0 / 3.0), "-0.3333333333333333"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(NumberText, PrintedIntegersAreFollowedByOneBlankRealsByNothing) {
  EXPECT_EQ(print_int(5) + print_int(-5), " 5 -5 ");
  // The two blanks are the one after the integer and the sign column of 1.5.
  EXPECT_EQ(print_int(5) + float_text(1.5f) + float_text(-2.25f), " 5  1.5-2.25");
}

}  // namespace
}  // namespace wexa::format
