/*
 * Checks how a history line is cut into its row and file name, and how the newest lines are read
 * from the end of a file. The tests build their lines from one sample row, so a wrong cut shows as
 * a changed row or name.
 */
#include "page/history.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.hpp"

namespace wexa::page {
namespace {

const std::string kRow =
    "2026-12-22 12:16:50 Q1XYZ  17151km 137550.050Hz   2mHz -42.8dBOp 100% 20.1dB";

TEST(History, LineSplitsIntoRowAndFileName) {
  ASSERT_EQ(kRow.size(), kHistoryRowWidth);
  // The blank between row and name is dropped, while the one inside the name stays.
  HistoryEntry entry = parse_history_line(kRow + " 0demo 1.txt");
  EXPECT_EQ(entry.row, kRow);
  EXPECT_EQ(entry.file, "0demo 1.txt");
  entry = parse_history_line("short line");
  EXPECT_EQ(entry.row, "short line");
  EXPECT_EQ(entry.file, "");
}

TEST(History, TailIsTheNewestLinesFirstHoweverLongTheFile) {
  const testing::TempFolder folder;
  std::string text;
  // About 300 kB: the tail is read in several chunks from the end.
  for (int n = 0; n < 3000; ++n) text += kRow + " file" + std::to_string(n) + ".txt\r\n";
  folder.write("history.txt", text);

  const auto entries = read_history_tail(folder.file("history.txt"), 200);
  ASSERT_EQ(entries.size(), 200u);
  // Lines are numbered 0 to 2999 in file order, so 200 entries from the end run from 2999 down to
  // 2800.
  EXPECT_EQ(entries.front().file, "file2999.txt");
  EXPECT_EQ(entries.back().file, "file2800.txt");
  EXPECT_EQ(entries.front().row, kRow);
}

TEST(History, ShortMissingAndUnterminatedFiles) {
  const testing::TempFolder folder;
  EXPECT_TRUE(read_history_tail(folder.file("history.txt"), 200).empty());

  folder.write("history.txt",
               kRow + " a.txt\n\r\n" + kRow + " b.txt");  // LF, an empty line, no end
  const auto entries = read_history_tail(folder.file("history.txt"), 200);
  // The empty line uses up no entry, and the last line counts although nothing ends it.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].file, "b.txt");
  EXPECT_EQ(entries[1].file, "a.txt");
  EXPECT_EQ(read_history_tail(folder.file("history.txt"), 1).size(), 1u);
}

}  // namespace
}  // namespace wexa::page
