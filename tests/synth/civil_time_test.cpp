/*
 * Checks the conversion of a header's date and time, both packed as decimal digits, to seconds and
 * back to text, and the checks that refuse impossible fields. Offsets are added to the seconds in
 * between, so the cases cross days, years and leap days.
 */
#include "synth/civil_time.hpp"

#include <gtest/gtest.h>

namespace wexa::synth {
namespace {

TEST(CivilTime, HeaderMomentPlusOffsetGivesDateAndTime) {
  struct Case {
    std::int32_t date;
    std::int32_t time;
    double offset_s;
    const char* text;
  };
  // A time loses its leading zeros as a number: 500 is 00:05:00. Taking 1048.54 s from it leaves
  // 748.54 s before midnight, 23:47:31.46, shown as 23:47:31. Cutting off means rounding down,
  // also before the epoch.
  const Case cases[] = {
      {20261222, 120000, 0.0, "2026-12-22 12:00:00"},
      {20261222, 93000, 0.0, "2026-12-22 09:30:00"},
      {20261222, 93000, 59.999, "2026-12-22 09:30:59"},  // seconds are cut off
      {20270101, 500, -1048.54, "2026-12-31 23:47:31"},  // back over the new year
      {20261231, 235500, 1006.5, "2027-01-01 00:11:46"},
      {20240228, 235959, 1.0, "2024-02-29 00:00:00"},  // leap year
      {20230228, 235959, 1.0, "2023-03-01 00:00:00"},
      {21000228, 235959, 1.0, "2100-03-01 00:00:00"},  // no leap day in 2100
      {20000229, 0, -0.5, "2000-02-28 23:59:59"},
      {19691231, 235959, 0.0, "1969-12-31 23:59:59"},  // before the epoch
  };
  for (const Case& c : cases) {
    EXPECT_EQ(date_time_text(header_moment_s(c.date, c.time) + c.offset_s), c.text)
        << c.date << " " << c.time << " " << c.offset_s;
  }
}

TEST(CivilTime, ValidatesHeaderFields) {
  EXPECT_TRUE(valid_header_date(20261222));
  EXPECT_TRUE(valid_header_date(20240229));
  EXPECT_FALSE(valid_header_date(20230229));
  EXPECT_FALSE(valid_header_date(20261301));
  EXPECT_FALSE(valid_header_date(20261200));
  EXPECT_FALSE(valid_header_date(0));
  EXPECT_FALSE(valid_header_date(-20261222));
  EXPECT_TRUE(valid_header_time(0));
  EXPECT_TRUE(valid_header_time(235959));
  EXPECT_FALSE(valid_header_time(240000));
  // Each pair of digits has its own range: here minute 60, in the next line second 60.
  EXPECT_FALSE(valid_header_time(126000));
  EXPECT_FALSE(valid_header_time(120060));
  EXPECT_FALSE(valid_header_time(-1));
}

}  // namespace
}  // namespace wexa::synth
