#include "calls/opera_encoder.hpp"

#include <gtest/gtest.h>

#include <string>

namespace wexa::calls {
namespace {

TEST(OperaEncoder, WorkedExampleEveryStage) {
  const auto d = encode_opera_details("Q1XYZ");
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->window, " Q1XYZ");
  EXPECT_EQ(d->packed, 3187160u);
  EXPECT_EQ(hex_to_bits("0030A1D8"), "00000000001100001010000111011000");
  EXPECT_EQ(d->first_check, 0x5A16);
  EXPECT_EQ(d->second_check, 0xC485);
  EXPECT_EQ(d->second_check_bits, "100");
  EXPECT_EQ(d->message, "000000000011000010100001110110000101101000010110100");
  EXPECT_EQ(d->scrambled, "111000010110011101000111000010000100001100000011111");
  EXPECT_EQ(d->code,
            "11010010000000011001101111001100110101101000000001101001000000001100110000000000111110"
            "101010001111000000011001101101001");
  EXPECT_EQ(d->interleaved,
            "10001101000010011101110010100000110011010001001000010010101000101001000110000001110100"
            "010110001010101010100001010111001");
  const std::string expected =
      "110110101001011001101010100110100101011001010110100110011010101010010110100101100110101001"
      "101001101010100110100110011001101010011001101001101010010110101010101001010110011010100110"
      "01011010100110011001100110011001101010100110011001010110100";
  EXPECT_EQ(d->pattern, expected);
  EXPECT_EQ(encode_opera("Q1XYZ"), expected);
}

TEST(OperaEncoder, CheckValueIsCrc16Arc) {
  EXPECT_EQ(check_value("123456789"), 0xBB3D);
  EXPECT_EQ(check_value(""), 0);
  EXPECT_EQ(check_value("0000001100001010000111011000"), 0x5A16);
}

TEST(OperaEncoder, HexToBits) {
  EXPECT_EQ(hex_to_bits(""), "");
  EXPECT_EQ(hex_to_bits("0"), "0000");
  EXPECT_EQ(hex_to_bits("9aF"), "100110101111");
  EXPECT_EQ(hex_to_bits("70ABF3680C8AB").substr(1),
            "111000010101011111100110110100000001100100010101011");
}

// Callsigns that must key the same pattern as another one.
TEST(OperaEncoder, EquivalentCallsigns) {
  struct Case {
    const char* callsign;
    const char* same_as;
  };
  const Case cases[] = {
      {"q1xyz", "Q1XYZ"},     // case does not matter
      {"Q1XYZW", "Q1XYZ"},    // only three characters after the digit count
      {"1XYZ", "A1XYZ"},      // in place 2 a blank and 'A' both are 0
      {"XZQ1XYZ", "ZQ1XYZ"},  // only two before it
      {"Q1X2Y", "1X2Y"},      // the last digit is the anchor
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.callsign);
    const auto a = encode_opera(c.callsign);
    const auto b = encode_opera(c.same_as);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
  }
  EXPECT_NE(encode_opera("Q1XYZ"), encode_opera("Q1XYY"));
}

TEST(OperaEncoder, Windows) {
  struct Case {
    const char* callsign;
    const char* window;
  };
  const Case cases[] = {
      {"Q1X2Y", "1X2Y  "},  {"q1xyzw", " Q1XYZ"}, {"7", "  7   "},
      {"AB1CD1", "CD1   "}, {"Q1X-Y", " Q1X-Y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.callsign);
    const auto d = encode_opera_details(c.callsign);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->window, c.window);
  }
}

TEST(OperaEncoder, PackedValues) {
  struct Case {
    const char* callsign;
    std::uint32_t packed;
  };
  const Case cases[] = {
      {"999ZZZ", 262177559u},  // the largest: digits in places 1 and 2
      {"AA0AAA", ((((1u * 36 + 0) * 10 + 0) * 27 + 1) * 27 + 1) * 27 + 1},
      {"A0", 0u},  // in place 2 a blank and 'A' are both 0
      {"0", 0u},
      {"90", (35u * 10 + 0) * 27 * 27 * 27},  // a digit in place 2 is 26 ... 35
      {"9A1B", ((((36u * 36 + 0) * 10 + 1) * 27 + 2) * 27 + 0) * 27 + 0},
      {"-/1.,", 1u * 27 * 27 * 27},  // other characters are 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.callsign);
    const auto d = encode_opera_details(c.callsign);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->packed, c.packed);
  }
}

// The first check's zero bytes are replaced in the message.
TEST(OperaEncoder, ZeroBytesOfFirstCheck) {
  struct Case {
    const char* callsign;
    std::uint16_t first_check;
    const char* bits;  // message characters 33 to 48
  };
  const Case cases[] = {
      {"Q0IXA", 0x009B, "0010101110011011"},
      {"Q0BNF", 0x1600, "0001011000011011"},
      {"Q1XYZ", 0x5A16, "0101101000010110"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.callsign);
    const auto d = encode_opera_details(c.callsign);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->first_check, c.first_check);
    EXPECT_EQ(d->message.substr(32, 16), c.bits);
  }
}

// The second check's bits depend on how many hex digits it has.
TEST(OperaEncoder, SecondCheckWidths) {
  struct Case {
    const char* callsign;
    std::uint16_t second_check;
    const char* bits;
  };
  const Case cases[] = {
      {"Q1XYZ", 0xC485, "100"},  // bits 10 to 8
      {"Q0AB", 0x0C30, "011"},   // bits 6 to 4
      {"Q0CR", 0x0081, "001"},   // bits 2 to 0
      {"Q0JQB", 0x0005, ""},     // none
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.callsign);
    const auto d = encode_opera_details(c.callsign);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->second_check, c.second_check);
    EXPECT_EQ(d->second_check_bits, c.bits);
    EXPECT_EQ(d->message.size(), std::string(c.bits).empty() ? 48u : 51u);
    EXPECT_EQ(d->message.substr(48), c.bits);
  }
}

TEST(OperaEncoder, ShortMessageStillKeys239Chips) {
  const auto d = encode_opera_details("Q0JQB");
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->message.size(), 48u);
  EXPECT_EQ(d->scrambled.size(), 48u);
  EXPECT_EQ(d->code.size(), 112u);
  EXPECT_EQ(d->interleaved.size(), 112u);
  ASSERT_EQ(d->pattern.size(), 239u);
  // Interleaved bit 17i + j is bit i of word j; with 16 words, 16 per column.
  for (std::size_t i = 0; i < 7; ++i) {
    for (std::size_t j = 0; j < 16; ++j) EXPECT_EQ(d->interleaved[16 * i + j], d->code[7 * j + i]);
  }
  // The seven missing bits key as 0 bits: "10" each, the last one cut short.
  EXPECT_EQ(d->pattern.substr(2 + 2 * 112), "1010101010101");
}

TEST(OperaEncoder, PatternShape) {
  for (const char* callsign : {"Q1XYZ", "Q0JQB", "Q0IXA", "9", "ZZ9ZZZ"}) {
    SCOPED_TRACE(callsign);
    const auto d = encode_opera_details(callsign);
    ASSERT_TRUE(d.has_value());
    ASSERT_EQ(d->pattern.size(), 239u);
    EXPECT_EQ(d->pattern.substr(0, 2), "11");
    // Every interleaved bit is a pair of opposite chips.
    for (std::size_t i = 0; i < d->interleaved.size() && 3 + 2 * i < 239; ++i) {
      EXPECT_EQ(d->pattern.substr(2 + 2 * i, 2), d->interleaved[i] == '1' ? "01" : "10");
    }
  }
}

TEST(OperaEncoder, CallsignWithoutDigit) {
  for (const char* callsign : {"", "QXYZ", "      ", "Q\xB9XYZ"}) {
    SCOPED_TRACE(callsign);
    EXPECT_FALSE(encode_opera(callsign).has_value());
    EXPECT_FALSE(encode_opera_details(callsign).has_value());
  }
  EXPECT_EQ(kNoDigitMessage, "no number found in callsign");
}

}  // namespace
}  // namespace wexa::calls
