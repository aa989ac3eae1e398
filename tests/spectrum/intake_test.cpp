#include "spectrum/intake.hpp"

#include <gtest/gtest.h>

#include <string>

#include "io/memory_console.hpp"
#include "support/temp_folder.hpp"

namespace wexa::spectrum {
namespace {

using testing::TempFolder;

// A spectrum text of exactly `bytes` bytes: the header, then "1 2" pairs.
std::string spectrum_text(const std::string& header, std::size_t bytes) {
  std::string text = header + "\r\n";
  while (text.size() + 5 <= bytes) text += "1 2\r\n";
  text += std::string(bytes - text.size(), ' ');
  return text;
}

TEST(IntakeCenterTime, DigitsTakenByPosition) {
  EXPECT_EQ(center_time(93000), 9.5f);
  EXPECT_EQ(center_time(0), 0.0f);
  EXPECT_EQ(center_time(235959), static_cast<float>(23.0 + 59.0 / 60 + 59.0 / 3600));
  EXPECT_EQ(center_time(1123000), 12.5f);  // only the last six digits count
}

TEST(IntakeHeaderDate, DigitsTakenByPosition) {
  EXPECT_EQ(header_date_text(20140101), "2014-01-01");
  EXPECT_EQ(header_date_text(0), "0000-00-00");
  EXPECT_EQ(header_date_text(140101), "0014-01-01");
  EXPECT_EQ(header_date_text(120140101), "2014-01-01");
}

TEST(IntakeTimeSpan, HalfSpanAroundTheMiddle) {
  const float df = default_settings().df;
  const TimeSpan span = time_span(20140615, 93000, df, 32.0f);
  const double half = 0.5 / static_cast<double>(df) / 3600.0;
  EXPECT_EQ(span.centertime, 9.5f);
  EXPECT_EQ(span.starttime, static_cast<float>(9.5 - half));
  EXPECT_EQ(span.endtime, static_cast<float>(9.5 + half));
  EXPECT_NEAR(half, 0.2913, 1e-4);
  // Within one day both dates are the header date.
  EXPECT_EQ(span.header_date, "2014-06-15");
  EXPECT_EQ(span.startdate, "2014-06-15");
  EXPECT_EQ(span.enddate, "2014-06-15");
}

struct DateCase {
  std::int32_t date;
  std::int32_t time;  // HHMMSS of the middle of the span
  const char* startdate;
  const char* enddate;
};

TEST(IntakeTimeSpan, CalendarTurns) {
  // With the defaults the span reaches 0.2913 h to each side of the middle
  // and one transmission (opspeed 32) lasts 0.546 h.
  const DateCase cases[] = {
      // The span began the day before.
      {20140101, 500, "2013-12-31", "2014-01-01"},
      {20130301, 500, "2013-02-28", "2013-03-01"},
      {20120301, 500, "2012-02-29", "2012-03-01"},
      {20000301, 500, "2000-02-29", "2000-03-01"},
      {19000301, 500, "1900-02-28", "1900-03-01"},
      {20140615, 1500, "2014-06-14", "2014-06-15"},
      // The span and one more transmission reach past midnight.
      {20120228, 235000, "2012-02-28", "2012-02-29"},
      {20130228, 235000, "2013-02-28", "2013-03-01"},
      {21000228, 235000, "2100-02-28", "2100-03-01"},
      {20000228, 235000, "2000-02-28", "2000-02-29"},
      {20141231, 235000, "2014-12-31", "2015-01-01"},
      {20140430, 235000, "2014-04-30", "2014-05-01"},
      // endtime 23.54 h is before midnight, the transmission after it is not.
      {20140615, 231500, "2014-06-15", "2014-06-16"},
      // endtime 23.29 h, 23.84 h with the transmission: the same day.
      {20140615, 230000, "2014-06-15", "2014-06-15"},
      // Malformed dates stay within the month table and give texts by position.
      {0, 120000, "0000-00-00", "0000-00-00"},
      {0, 500, "000--87-69", "0000-00-00"},
      {20141399, 235000, "2014-13-99", "2015-01-01"},
      {-500, 500, "000--87-69", "0000--5-00"},
  };
  const float df = default_settings().df;
  for (const auto& c : cases) {
    const TimeSpan span = time_span(c.date, c.time, df, 32.0f);
    EXPECT_EQ(span.startdate, c.startdate) << c.date << " " << c.time;
    EXPECT_EQ(span.enddate, c.enddate) << c.date << " " << c.time;
  }
}

class IntakeTest : public ::testing::Test {
 protected:
  IntakeTest() {
    settings.sourcepath = "spectra/";
    work.dir = folder.path();
  }

  Intake take_in() { return take_in_spectrum(settings, work, name, console); }

  TempFolder folder;
  Settings settings = default_settings();
  WorkFolder work;
  MemoryConsole console;
  const std::string name = "0140101.txt";
  const std::string header = "20140101 93000 0.5 -1.5";
};

TEST_F(IntakeTest, AcceptsCopyOfMinimumLengthAndShowsSpan) {
  for (int row = 1; row <= 5; ++row) {
    console.put_cursor(row, 1);
    console.write("old row " + std::to_string(row));
  }
  folder.write("fft.txt", spectrum_text(header, 2148));

  Intake intake = take_in();

  ASSERT_EQ(intake.outcome, IntakeOutcome::Ready);
  EXPECT_EQ(console.row(1), "processing 0140101.txt 2014-01-01 09:12:31 to 09:47:28");
  EXPECT_EQ(console.cursor_row(), 1);
  EXPECT_EQ(console.cursor_column(), 56);  // behind the final blank
  for (int row = 2; row <= 4; ++row) EXPECT_EQ(console.row(row), "");
  EXPECT_EQ(console.row(5), "old row 5");
  EXPECT_EQ(intake.span.header_date, "2014-01-01");
  EXPECT_EQ(intake.span.startdate, "2014-01-01");
  // Positioned behind the header.
  EXPECT_EQ(intake.text.next_float(), 1.0f);
  EXPECT_EQ(intake.text.next_float(), 2.0f);
}

TEST_F(IntakeTest, CopyShorterThanOneEnvelopeBlockIsNotTakenIn) {
  folder.write("fft.txt", spectrum_text(header, 2147));

  Intake intake = take_in();

  EXPECT_EQ(intake.outcome, IntakeOutcome::GaveUp);
  EXPECT_FALSE(intake.text.is_open());
  EXPECT_EQ(console.row(1), "cannot use 0140101.txt: its copy is shorter than 2148 bytes");
}

}  // namespace
}  // namespace wexa::spectrum
