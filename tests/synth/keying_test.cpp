#include "synth/keying.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace wexa::synth {
namespace {

TEST(Keying, TransmissionIsTheEncodedPatternAndOneOffChip) {
  const std::string chips = transmission_chips("q1xyz");
  ASSERT_EQ(chips.size(), 240u);
  EXPECT_EQ(chips.substr(0, 12), "110110101001");
  EXPECT_EQ(chips.substr(229), "10101101000");
  EXPECT_EQ(transmission_chips("QXYZ"), "");
}

TEST(Keying, RunsStartAtTheFirstSampleOfEachKeyedChip) {
  // 4 samples per second, chips of 2.5 s: chip c starts at 10 c samples.
  const double fs = 4.0;
  struct Case {
    const char* chips;
    double start_s;
    std::int64_t samples;
    std::vector<SampleRun> runs;
  };
  const Case cases[] = {
      {"1011", 0.0, 100, {{0, 10}, {20, 40}}},
      {"1011", 1.1, 100, {{5, 15}, {25, 45}}},  // 1.1 s: first sample at or after is 4.4 -> 5
      {"1011", -3.0, 100, {{8, 28}}},           // begins before the span: cut at sample 0
      {"1011", 0.0, 25, {{0, 10}, {20, 25}}},   // reaches past the end: cut there
      {"0110", -30.0, 100, {}},                 // wholly before the span
      {"0000", 0.0, 100, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keyed_runs(c.chips, c.start_s, 2.5, fs, c.samples), c.runs)
        << c.chips << " at " << c.start_s;
  }
}

TEST(Keying, ChipLengthFollowsOpspeed) {
  EXPECT_DOUBLE_EQ(chip_seconds(32.0), 8.192);
  EXPECT_DOUBLE_EQ(chip_seconds(2.0), 0.512);
}

}  // namespace
}  // namespace wexa::synth
