/*
 * Checks how call list text becomes a table of callsigns and distances, first line by line, then
 * over whole texts and files. Expected distances come from the same locator and distance functions
 * the list is meant to agree with, so they are compared exactly. The later tests cover line ends,
 * a missing home, a long list, loading from disk and the warnings for skipped lines.
 */
#include "calls/call_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_folder.hpp"

namespace wexa::calls {
namespace {

const std::optional<GeoPosition> kHome = locator_position("IO91WM");

// Usable only with a full locator; the position is taken as it comes, with no check of the
// characters.
float km_to(const char* locator) { return distance_km(*kHome, locator_position(locator)); }

TEST(CallList, OneLine) {
  struct Case {
    const char* line;
    std::vector<CallEntry> entries;
  };
  const float ab12cd = km_to("AB12CD");
  // Makes sure the expected value is far from 0, so that the cases with a distance cannot pass by
  // matching the ones without.
  ASSERT_GT(ab12cd, 10000.0f);
  // Words are split at blanks only, and a tab counts as a character. "Q1XYZ\tAB12CD" is thus one
  // word of 12 characters and gives no entry, while "\tQ1XYZ" has exactly 6 and is kept.
  const Case cases[] = {
      {"Q1XYZ AB12CD", {{"Q1XYZ", ab12cd}}},
      {"q1xyz ab12cd", {{"q1xyz", ab12cd}}},            // case kept, distance alike
      {"   Q1XYZ     AB12CD   ", {{"Q1XYZ", ab12cd}}},  // blanks around the words
      {"Q1XYZ AB12CDEF", {{"Q1XYZ", ab12cd}}},          // six locator characters count
      {"Q1XYZ AB12CD more words", {{"Q1XYZ", ab12cd}}},
      {"Q1XYZ AB12", {{"Q1XYZ", 0.0f}}},  // a square only: no distance
      {"Q1XYZ AB12C", {{"Q1XYZ", 0.0f}}},
      {"Q1XYZ", {{"Q1XYZ", 0.0f}}},
      {"Q1XYZ   ", {{"Q1XYZ", 0.0f}}},
      {"Q1XYZ IO91WM", {{"Q1XYZ", 0.0f}}},  // at home
      {"1", {{"1", 0.0f}}},
      {"QQ1XYZ", {{"QQ1XYZ", 0.0f}}},
      {"QQ1XYZW AB12CD", {}},  // first word of seven characters
      {"QQ1XYZW", {}},
      {"", {}},
      {"     ", {}},
      {"Q1\tXY AB12CD", {{"Q1\tXY", ab12cd}}},  // a tab is no separator
      {"Q1XYZ\tAB12CD", {}},
      {"\tQ1XYZ", {{"\tQ1XYZ", 0.0f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const CallTable table = parse_call_list(c.line, kHome).table;
    // Fatal on a mismatch, because the loop below indexes both lists by the table's size.
    ASSERT_EQ(table.size(), c.entries.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
      EXPECT_EQ(table[i].callsign, c.entries[i].callsign);
      EXPECT_EQ(table[i].distance_km, c.entries[i].distance_km);
    }
  }
}

TEST(CallList, KeepsFileOrderAcrossLineEnds) {
  // CR LF, LF and a lone CR each end a line. "QQ1XYZW" is dropped for its seven characters and the
  // empty lines give nothing, so four entries stay. "q1xyz" stays beside "Q1XYZ": duplicates are
  // not merged.
  const CallTable table =
      parse_call_list("Q1XYZ AB12CD\r\nQ2ABC\n\nQQ1XYZW\rQ3DEF FN20XR\r\n\r\nq1xyz", kHome).table;
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[0].callsign, "Q1XYZ");
  EXPECT_EQ(table[1].callsign, "Q2ABC");
  EXPECT_EQ(table[2].callsign, "Q3DEF");
  EXPECT_EQ(table[2].distance_km, km_to("FN20XR"));
  EXPECT_EQ(table[3].callsign, "q1xyz");
}

TEST(CallList, WithoutHomeEveryDistanceIsZero) {
  // Both locators are complete, so only the absent home can make the distances 0.
  const CallTable table = parse_call_list("Q1XYZ AB12CD\nQ2ABC FN20XR\n", std::nullopt).table;
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].distance_km, 0.0f);
  EXPECT_EQ(table[1].distance_km, 0.0f);
}

TEST(CallList, LongListKeepsEveryEntry) {
  std::string text;
  for (int i = 0; i < 7000; ++i) text += "Q" + std::to_string(i % 10) + "ABCD AB12CD\r\n";
  const CallTable table = parse_call_list(text, kHome).table;
  ASSERT_EQ(table.size(), 7000u);  // 42000 callsign characters
  // 6999 % 10 is 9, so the last entry shows that the end of the text was read in order.
  EXPECT_EQ(table[6999].callsign, "Q9ABCD");
  EXPECT_EQ(table[6999].distance_km, km_to("AB12CD"));
}

TEST(CallList, LoadsFile) {
  testing::TempFolder folder;
  // Loaded before the file is written: a missing file gives an empty table with `found` false.
  const CallList missing = load_call_list(folder.file("callsloc.txt"), kHome);
  EXPECT_TRUE(missing.table.empty());
  EXPECT_FALSE(missing.found);
  folder.write("callsloc.txt", "Q1XYZ AB12CD\r\nq2abc\r\n");
  const CallTable table = load_call_list(folder.file("callsloc.txt"), kHome).table;
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].callsign, "Q1XYZ");
  EXPECT_EQ(table[0].distance_km, km_to("AB12CD"));
  EXPECT_EQ(table[1].callsign, "q2abc");
}

TEST(CallList, CommentLinesAreSkippedAndSkippedLinesAreNamed) {
  const CallList list = parse_call_list(
      "; my stations\r\n  # old\r\nQ1XYZ AB12CD\r\nQQ1XYZW\r\nQ2ABC\tAB12CD\r\nQ3DEF,AB12CD\r\n"
      "Q4G;H\r\n",
      kHome);
  ASSERT_EQ(list.table.size(), 2u);
  EXPECT_EQ(list.table[0].callsign, "Q1XYZ");
  EXPECT_EQ(list.table[0].line, 3);
  EXPECT_EQ(list.table[1].callsign, "Q4G;H");  // ";" starts a comment only at the front
  EXPECT_EQ(list.table[1].line, 7);
  // In these raw strings \t is a backslash and a letter: the warning shows the tab in visible
  // form.
  EXPECT_EQ(
      list.warnings,
      (std::vector<std::string>{
          R"(callsloc.txt line 4: "QQ1XYZW" skipped: a callsign has at most 6 characters)",
          R"(callsloc.txt line 5: "Q2ABC\tAB12CD" skipped: separate the callsign and the locator by blanks)",
          R"(callsloc.txt line 6: "Q3DEF,AB12CD" skipped: separate the callsign and the locator by blanks)"}));
  EXPECT_EQ(no_digit_message("callsloc.txt", CallEntry{"NOCALL", 0.0f, 7}),
            R"(callsloc.txt line 7: "NOCALL" has no digit; an Opera callsign needs one)");
}

}  // namespace
}  // namespace wexa::calls
