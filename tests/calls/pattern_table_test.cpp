/*
 * Checks the table that joins the chip patterns of all listed callsigns into one text. Each entry
 * takes 240 characters, 239 chips and a blank, so entry k starts at 240 * k. The encoder supplies
 * the expected chips, and a callsign it cannot encode must make the build return a failure in
 * place of a table.
 */
#include "calls/pattern_table.hpp"

#include <gtest/gtest.h>

#include <string>

#include "calls/opera_encoder.hpp"

namespace wexa::calls {
namespace {

PatternTable built(const CallTable& calls) {
  auto result = build_pattern_table(calls);
  // If this fails, std::get below throws and ends the test, so no caller gets a false table.
  EXPECT_TRUE(std::holds_alternative<PatternTable>(result));
  return std::get<PatternTable>(std::move(result));
}

TEST(PatternTable, EmptyList) {
  const PatternTable table = built({});
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.text(), "");
  EXPECT_EQ(search_list_text({}), "");
}

TEST(PatternTable, EntriesInOrderWithTrailingBlank) {
  const CallTable calls = {{"Q1XYZ", 0.0f}, {"q1xyz", 0.0f}, {"Q0JQB", 0.0f}};
  const PatternTable table = built(calls);
  ASSERT_EQ(table.size(), 3u);
  ASSERT_EQ(table.text().size(), 3u * 240);
  EXPECT_EQ(table.text().substr(0, 240), table.text().substr(240, 240));  // case does not matter
  EXPECT_EQ(table.text().substr(480, 239), *encode_opera("Q0JQB"));
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(table.text()[240 * k + 239], ' ');
    EXPECT_EQ(table.chip(k, 239), ' ');
    EXPECT_EQ(table.chip(k, 0), '1');
    EXPECT_EQ(table.chip(k, 1), '1');
  }
  EXPECT_EQ(search_list_text(calls), "Q1XYZ q1xyz Q0JQB ");
}

// Beyond 136 entries every entry still reads its own chips.
TEST(PatternTable, LongListAddressesEveryEntry) {
  CallTable calls;
  for (int i = 0; i < 300; ++i) {
    // Neighbours differ in digit and last letter, so reading the wrong entry shows: 135 is "Q5NF"
    // and 136 is "Q6NG".
    calls.push_back({"Q" + std::to_string(i % 10) +
                         std::string(1, static_cast<char>('A' + i / 10 % 26)) +
                         std::string(1, static_cast<char>('A' + i % 26)),
                     0.0f});
  }
  const PatternTable table = built(calls);
  ASSERT_EQ(table.size(), 300u);
  // Entry 136 starts at 32640 and entry 137 at 32880, on either side of 32767, the largest signed
  // 16-bit value.
  for (const std::size_t k : {0u, 135u, 136u, 137u, 299u}) {
    SCOPED_TRACE(k);
    const std::string pattern = *encode_opera(calls[k].callsign);
    for (int c = 0; c < kPatternChips; ++c)
      ASSERT_EQ(table.chip(k, c), pattern[static_cast<std::size_t>(c)]);
    EXPECT_EQ(table.chip(k, 239), ' ');
  }
}

TEST(PatternTable, StopsAtFirstCallsignWithoutDigit) {
  const auto result =
      build_pattern_table({{"Q1XYZ", 0.0f}, {"QXYZ", 12.0f}, {"ABC", 0.0f}, {"Q2ABC", 0.0f}});
  ASSERT_TRUE(std::holds_alternative<NoDigitCallsign>(result));
  const auto& failure = std::get<NoDigitCallsign>(result);
  // Entries count from 0, and "ABC" further on has no digit either but is not the one reported.
  EXPECT_EQ(failure.entry, 1u);
  EXPECT_EQ(failure.callsign, "QXYZ");
}

}  // namespace
}  // namespace wexa::calls
