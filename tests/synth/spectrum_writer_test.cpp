/*
 * Pins the text format of a spectrum file: a header line, then one line of two numbers for each
 * record. Small cases check the number format and the order of records exactly, and a large one
 * checks that nothing is lost between write blocks. Files go to a temporary folder and are read
 * back byte for byte.
 */
#include "synth/spectrum_writer.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "support/temp_folder.hpp"

namespace wexa::synth {
namespace {

// The rate and length need eight digits, one more than the bins: 25165824 would lose its last
// digit with seven. Date and time are plain integers without padding, so five seconds past
// midnight is written as 5.
TEST(SpectrumWriter, HeaderHoldsDateMiddleTimeRateAndLength) {
  EXPECT_EQ(header_text(20261222, 120000, 12000.385f, 25165824.0f, LineEnd::CrLf),
            "20261222 120000 12000.385 25165824\r\n");
  EXPECT_EQ(header_text(20140101, 93000, 12000.385f, 25165824.0f, LineEnd::Lf),
            "20140101 93000 12000.385 25165824\n");
  EXPECT_EQ(header_text(20270101, 5, 48000.0f, 1048576.0f, LineEnd::CrLf),
            "20270101 5 48000 1048576\r\n");
}

TEST(SpectrumWriter, BinLineHasSevenSignificantDigits) {
  struct Case {
    std::complex<float> bin;
    LineEnd line_end;
    const char* text;
  };
  const Case cases[] = {
      {{0.5f, -1.25f}, LineEnd::CrLf, "0.5 -1.25\r\n"},
      {{0.123456789f, -9876.54321f}, LineEnd::CrLf, "0.1234568 -9876.543\r\n"},
      {{1.2345678e-5f, 0.0f}, LineEnd::Lf, "1.234568e-05 0\n"},
      {{-3.0e12f, 123456789.0f}, LineEnd::CrLf, "-3e+12 1.234568e+08\r\n"},
  };
  for (const Case& c : cases) {
    char line[kMaxBinLineChars];
    // The returned end gives the length, so the test does not rely on a closing zero.
    char* end = append_bin_line(line, c.bin, c.line_end);
    EXPECT_EQ(std::string(line, static_cast<std::size_t>(end - line)), c.text);
  }
}

TEST(SpectrumWriter, RecordsFollowTheBinLayout) {
  // Transform positions 0..4 hold 0..4; record j holds position (j - 2) mod 5.
  const std::vector<std::complex<float>> transform = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
  testing::TempFolder folder;
  const SpanLayout layout{5, 0.25, 100.0};
  ASSERT_EQ(
      write_spectrum(folder.file("s.txt"), "H\r\n", transform.data(), layout, 2.0f, LineEnd::CrLf),
      WriteResult::Written);
  // Record 0 holds position (0 - 2) mod 5 = 3, and the scale 2 makes it 6. Records 1 to 4 hold
  // positions 4, 0, 1 and 2.
  EXPECT_EQ(folder.read("s.txt"), "H\r\n6 0\r\n8 0\r\n0 0\r\n2 0\r\n4 0\r\n");
  // Record 2 is the baseband's zero frequency, half a bin below fc for an odd count.
  EXPECT_DOUBLE_EQ(layout.baseband_hz(), 100.0 - 0.125);
  EXPECT_DOUBLE_EQ(layout.record_hz(0), 100.0 - 2.5 * 0.25);
}

TEST(SpectrumWriter, LargeSpectrumIsWrittenWhole) {
  // More than one write block.
  const SpanLayout layout{100000, 1.0, 0.0};
  const std::vector<std::complex<float>> transform(100000, {-0.1234567f, 0.7654321f});
  testing::TempFolder folder;
  ASSERT_EQ(write_spectrum(folder.file("s.txt"), "", transform.data(), layout, 1.0f, LineEnd::CrLf),
            WriteResult::Written);
  // 22 characters a line, so the file must have 2,200,000 bytes.
  const std::string line = "-0.1234567 0.7654321\r\n";
  EXPECT_EQ(folder.read("s.txt").size(), 100000 * line.size());
}

}  // namespace
}  // namespace wexa::synth
