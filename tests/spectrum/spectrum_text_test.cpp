#include "spectrum/spectrum_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"

namespace wexa::spectrum {
namespace {

using testing::TempFolder;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr std::size_t kSmallBuffer = 2 * SpectrumText::kMaxFieldChars + 2;

std::vector<float> read_all_floats(const std::filesystem::path& file,
                                   std::size_t buffer_bytes = 1 << 20) {
  SpectrumText text(file, buffer_bytes);
  std::vector<float> values;
  while (!text.at_end()) values.push_back(text.next_float());
  return values;
}

// Compares bit patterns, so that -0 and +0 and the infinities count.
void expect_same_floats(const std::vector<float>& actual, const std::vector<float>& expected,
                        const std::string& label) {
  ASSERT_EQ(actual.size(), expected.size()) << label;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(std::signbit(actual[i]), std::signbit(expected[i])) << label << " field " << i;
    EXPECT_EQ(actual[i], expected[i]) << label << " field " << i;
  }
}

struct FieldCase {
  const char* text;
  std::vector<float> values;
};

TEST(SpectrumTextFields, SeparatorsAndEmptyFields) {
  const FieldCase cases[] = {
      {"1 2", {1, 2}},
      {"1,,2", {1, 0, 2}},
      {"1 , 2", {1, 2}},
      {"1\t ,\t 2 \t3", {1, 2, 3}},
      {"  \t1", {1}},
      {"1 \r\n2", {1, 2}},
      {"1\r\n2\n3\r4", {1, 2, 3, 4}},
      {"1\r\n", {1}},
      {"1\r\n\r\n", {1, 0}},
      {"1\n\n\n2", {1, 0, 0, 2}},
      {"1,\r\n2", {1, 0, 2}},  // the comma ends the field, the line end is one more
      {"1,", {1}},
      {",", {0}},
      {"1 2,", {1, 2}},
      {"", {}},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    folder.write("fft.txt", c.text);
    expect_same_floats(read_all_floats(folder.file("fft.txt")), c.values, c.text);
  }
}

TEST(SpectrumTextFields, NumberSyntax) {
  const FieldCase cases[] = {
      {"1.5D-3 1.5d-3 1.5E-3 1.5e-3", {0.0015f, 0.0015f, 0.0015f, 0.0015f}},
      {"+2.5e1 -.5 5. .25 007 -0", {25, -0.5f, 5, 0.25f, 7, -0.0f}},
      {"2D+2 2d2 1.e1", {200, 200, 10}},
      // The longest numeric prefix counts; no prefix reads as 0.
      {"1.5abc 1.5D 2e+ 3e- 1.5.3 4- 0x10", {1.5f, 1.5f, 2, 3, 1.5f, 4, 0}},
      {"abc - + . -. +-1 e5 .e5 inf -inf nan D3", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // Correctly rounded to binary32, not through double first.
      {"0.1 16777217 1.0000000596046448", {0.1f, 16777216.0f, std::nextafter(1.0f, 2.0f)}},
      {"1e39 -1e39 3.40282357e38 1e-50 -1e-50 1e-45", {kInf, -kInf, kInf, 0, -0.0f, 1e-45f}},
      {"100000000000000000000000000000000000000000000000000e-5 0.000000000001e-40", {kInf, 0}},
      {"1e99999999999999999999 1e-99999999999999999999 0e999999", {kInf, 0, 0}},
  };
  TempFolder folder;
  // Trailing blanks change nothing but take every field through the path for
  // fields far from the end of the buffer.
  const std::string tail(2 * SpectrumText::kMaxFieldChars, ' ');
  for (const auto& c : cases) {
    for (const std::string& text : {std::string(c.text), c.text + tail}) {
      folder.write("fft.txt", text);
      expect_same_floats(read_all_floats(folder.file("fft.txt")), c.values, c.text);
    }
  }
}

TEST(SpectrumTextFields, IntegerFieldsRoundHalfToEvenAndSaturate) {
  TempFolder folder;
  folder.write("fft.txt", "20140101 93000.5 2.5 -2.5 3.5 1e3 2.01401015D7 3e9 -3e9 abc");
  SpectrumText text(folder.file("fft.txt"));
  const std::int32_t expected[] = {20140101,
                                   93000,
                                   2,
                                   -2,
                                   4,
                                   1000,
                                   20140102,
                                   std::numeric_limits<std::int32_t>::max(),
                                   std::numeric_limits<std::int32_t>::min(),
                                   0};
  for (const std::int32_t value : expected) EXPECT_EQ(text.next_int32(), value);
  EXPECT_TRUE(text.at_end());
}

TEST(SpectrumTextFields, DoubleFieldsKeepDoublePrecision) {
  TempFolder folder;
  folder.write("fft.txt", "0.1 1.0000000596046448");
  SpectrumText text(folder.file("fft.txt"));
  EXPECT_EQ(text.next_double(), 0.1);
  EXPECT_EQ(text.next_double(), 1.0000000596046448);
}

// Fields of every length up to beyond the judged part, with every kind of
// separator, read through the smallest buffer so that fields and separators
// straddle refills at many positions.
TEST(SpectrumTextBuffer, FieldsStraddlingRefillsReadAsWithOneBuffer) {
  const char* separators[] = {" ", ",", "\r\n", "\t,\t", "\r", " \r\n", ",,"};
  std::string text;
  std::vector<float> expected;
  for (int i = 0; i < 6000; ++i) {
    const std::string value = std::to_string(i % 97) + "." + std::string(i % 13, '5') + "e-1";
    text += value;
    expected.push_back(std::stof(value));
    const std::string separator = separators[i % 7];
    text += separator;
    if (separator == ",,") expected.push_back(0.0f);
    if (i % 500 == 0) {
      // A field longer than the judged part: its digits beyond it are passed over.
      text += "2." + std::string(SpectrumText::kMaxFieldChars + 300, '0') + " ";
      expected.push_back(2.0f);
      text += "7" + std::string(3 * kSmallBuffer, 'x') + " ";
      expected.push_back(7.0f);
    }
  }
  TempFolder folder;
  folder.write("fft.txt", text);
  expect_same_floats(read_all_floats(folder.file("fft.txt"), kSmallBuffer), expected, "small");
  expect_same_floats(read_all_floats(folder.file("fft.txt")), expected, "large");
}

TEST(SpectrumTextBuffer, LongRunsOfBlanksAndEmptyLines) {
  const std::string blanks(3 * kSmallBuffer, ' ');
  const std::string text = "1" + blanks + "2" + blanks + ",3\r\n" + blanks + "\r\n4";
  TempFolder folder;
  folder.write("fft.txt", text);
  // After blanks, the comma and the last line end belong to the same separator;
  // the blank-only line between 3 and 4 is an empty field.
  expect_same_floats(read_all_floats(folder.file("fft.txt"), kSmallBuffer), {1, 2, 3, 0, 4}, "");
}

// A CR LF split between two reads is still one line end, after a field or a
// run of blanks that spans whole reads.
TEST(SpectrumTextBuffer, LineEndSplitBetweenReads) {
  const std::size_t block = 3 * SpectrumText::kMaxFieldChars;
  TempFolder folder;
  for (const char filler : {'x', ' '}) {
    for (std::size_t cr_offset = 2 * block - 3; cr_offset <= 2 * block + 1; ++cr_offset) {
      folder.write("fft.txt", "7" + std::string(cr_offset - 1, filler) + "\r\n2");
      expect_same_floats(read_all_floats(folder.file("fft.txt"), block), {7, 2},
                         std::string(1, filler) + std::to_string(cr_offset));
    }
  }
}

// A random text of spectrum-like fields mixed with every odd shape: blanks,
// empty fields, junk, long mantissas, exponents, fields at the end of the text.
std::string random_text(std::mt19937& rng, int fields) {
  const char* odd[] = {"  ",     "\t", ",",  "\r\n", "\r",    "\n",  "1.5D-3",
                       "abc",    "-",  ".5", "1e39", "1e-50", "2e+", "12345678901234567890.5",
                       "7 \r\n", "-0"};
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_real_distribution<float> value(-2.0f, 2.0f);
  std::string text;
  char digits[32];
  for (int i = 0; i < fields; ++i) {
    const int kind = pick(rng);
    if (kind < 80) {
      std::snprintf(digits, sizeof digits, kind % 3 == 0 ? "%.6e" : "%.7f",
                    static_cast<double>(value(rng)));
      text += digits;
    } else {
      text += odd[kind % std::size(odd)];
    }
    text += kind % 5 == 0 ? "\r\n" : kind % 7 == 0 ? "\t " : " ";
  }
  return text;
}

// next_floats takes fields in batches: for any batch sizes and buffer it
// gives the same floats as next_float one at a time.
TEST(SpectrumTextBuffer, BatchesReadAsFieldByField) {
  std::mt19937 rng(12);
  TempFolder folder;
  for (int round = 0; round < 8; ++round) {
    folder.write("fft.txt", random_text(rng, 20000 + round));
    for (const std::size_t buffer_bytes : {kSmallBuffer, std::size_t{1} << 20}) {
      const std::vector<float> expected = read_all_floats(folder.file("fft.txt"), buffer_bytes);
      SpectrumText text(folder.file("fft.txt"), buffer_bytes);
      std::vector<float> batched;
      std::uniform_int_distribution<std::size_t> batch(1, 5000);
      while (!text.at_end()) {
        std::vector<float> out(batch(rng));
        out.resize(text.next_floats(out));
        batched.insert(batched.end(), out.begin(), out.end());
      }
      expect_same_floats(batched, expected, "round " + std::to_string(round));
    }
  }
}

TEST(SpectrumTextFile, MissingOrClosedFileReadsAsEmpty) {
  TempFolder folder;
  SpectrumText missing(folder.file("none.txt"));
  EXPECT_FALSE(missing.is_open());
  EXPECT_TRUE(missing.at_end());
  EXPECT_EQ(missing.next_float(), 0.0f);
  EXPECT_EQ(missing.next_int32(), 0);

  folder.write("fft.txt", "1 2 3");
  SpectrumText text(folder.file("fft.txt"));
  EXPECT_EQ(text.next_float(), 1.0f);
  text.close();
  EXPECT_FALSE(text.is_open());
  EXPECT_TRUE(text.at_end());
  EXPECT_EQ(text.next_float(), 0.0f);
}

}  // namespace
}  // namespace wexa::spectrum
