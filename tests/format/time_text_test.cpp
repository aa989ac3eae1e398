#include "format/time_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wexa::format {
namespace {

TEST(TimeText, CutsOffPartsAndCorrectsOnceIntoTheDay) {
  struct Case {
    float hours;
    const char* expected;
  };
  const Case cases[] = {
      {9.5f, "09:30:00"},
      {-0.5f, "23:30:00"},
      {25.25f, "01:15:00"},
      {24.0f, "24:00:00"},
      {0.0f, "00:00:00"},
      // 12.333333015...: minutes and seconds are cut off, not rounded.
      {12.0f + 20.0f / 60.0f, "12:19:59"},
      {23.999999f, "23:59:59"},
      // One correction only: still outside the day afterwards.
      {49.5f, "25:30:00"},
      {-24.5f, "01:30:00"},
      // A tiny negative time becomes exactly 24 in float.
      {-1e-9f, "24:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(time_text(c.hours), c.expected) << "hours " << c.hours;
}

TEST(TimeText, ValuesWithoutATimeOfDayKeepTheWidth) {
  EXPECT_EQ(time_text(std::numeric_limits<float>::quiet_NaN()), "--:--:--");
  EXPECT_EQ(time_text(std::numeric_limits<float>::infinity()), "--:--:--");
  EXPECT_EQ(time_text(-std::numeric_limits<float>::infinity()), "--:--:--");
  // Far outside the day: the last two digits of the hour, no overflow.
  EXPECT_EQ(time_text(1e30f).size(), 8u);
  EXPECT_EQ(time_text(-1e30f).size(), 8u);
}

}  // namespace
}  // namespace wexa::format
