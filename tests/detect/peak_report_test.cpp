/*
 * Compares the progress line, the detail line and the outx file character by character with
 * expected text. The console tests also check the cursor, since the progress line relies on being
 * written over in place.
 */
#include "detect/peak_report.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "io/memory_console.hpp"
#include "io/text_file.hpp"
#include "support/temp_folder.hpp"

namespace wexa::detect {
namespace {

TEST(ProgressLineTest, WritesAtTheCursorAndReturnsToColumnOne) {
  MemoryConsole console;
  console.put_cursor(3, 1);
  show_progress_line(console, 12, 99.5, 55.5f, 0.9f);
  // The second line covers the first because the cursor went back to column one. The exact half
  // 7.25 must round up to 7.3, and 0.0456 Hz appears as 46 mHz.
  show_progress_line(console, 3, 137512.3456, 7.25f, 0.0456f);
  EXPECT_EQ(console.row(3), "peak  3   137512.346Hz  7.3dB  46mHz");
  EXPECT_EQ(console.cursor_row(), 3);
  EXPECT_EQ(console.cursor_column(), 1);
  EXPECT_EQ(console.transcript().find('\n'), std::string::npos);
}

TEST(DetailLineTest, RowTenOnwardsThenBlankRowAndCursorAtRowTwo) {
  MemoryConsole console;
  console.put_cursor(13, 1);
  console.write("left over from an earlier file");
  console.put_cursor(2, 1);
  show_progress_line(console, 3, 137512.3456, 7.25f, 0.0456f);

  DetailValues values;
  // The index counts from 0: 2 is printed as peak 3 and goes to row 10 + 2 = 12, and row 13 below
  // it is cleared.
  values.peak_index = 2;
  values.peakfreq = 137512.3456;
  values.peakdb = 7.25f;
  values.peakbw = 0.0456f;
  values.ptotal = 0.5f;
  values.plow = 0.25f;
  values.pnoise = 1.0f / 1024 / 1024;
  values.snrdb = -12.5f;
  show_detail_line(console, values);

  EXPECT_EQ(console.row(12), " 3 137512.346Hz  7.3dB  46mHz 524288 262144 1015-12.5*");
  EXPECT_EQ(console.row(13), "");
  EXPECT_EQ(console.row(2), "peak  3   137512.346Hz  7.3dB  46mHz");
  EXPECT_EQ(console.cursor_row(), 2);
  EXPECT_EQ(console.cursor_column(), 1);
}

TEST(OutxTest, OneLinePerPositionReplacingTheOldFile) {
  testing::TempFolder folder;
  // The old file is far longer than the new text of 6160 bytes, so any of it left behind would
  // show in the line count and the size.
  folder.write("outx.txt", std::string(100000, 'x'));
  std::array<float, 2048> work{};
  work[0] = 0.5f;
  work[1] = -1.25e-5f;
  work[2046] = 12000.385f;
  work[2047] = 3.0f;
  write_outx(folder.file("outx.txt"), work);

  const std::string text = folder.read("outx.txt");
  const std::vector<std::string> lines = split_lines(text);
  ASSERT_EQ(lines.size(), 1024u);
  // A minus sign takes the place of the blank before a number, so the two values of a line can
  // touch.
  EXPECT_EQ(lines[0], " 0.5-1.25e-05");
  EXPECT_EQ(lines[1], " 0 0");
  EXPECT_EQ(lines[1023], " 12000.38 3");
  EXPECT_EQ(text.substr(0, 15), " 0.5-1.25e-05\r\n");
  EXPECT_EQ(text.size(), 13 + 1022 * 4 + 11 + 1024 * 2u);
}

TEST(OutxTest, UnwritableFileIsSkipped) {
  testing::TempFolder folder;
  const std::array<float, 2048> work{};
  // The parent folder does not exist; the call must return quietly and must not create it.
  write_outx(folder.file("missing") / "outx.txt", work);
  EXPECT_FALSE(folder.exists("missing"));
}

}  // namespace
}  // namespace wexa::detect
