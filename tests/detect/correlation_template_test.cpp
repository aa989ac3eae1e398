/*
 * Checks the path from chip patterns to a lag and a score, against values worked out by hand or
 * rebuilt with the same FFT. Timing maps a sample to a chip, chips become a twisted template,
 * templates are transformed into a bank of four-lane batches, and an envelope spectrum is
 * correlated with one batch. The FFT works in place on its own buffer, so a test loads work(),
 * calls transform() and reads the result before the next load.
 */
#include "detect/correlation_template.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace wexa::detect {
namespace {

using Floats = BlockArray;

// The second argument is about 0.00047685, and 1 / (1024 * 0.00047685) gives the 2.0479 s per
// sample expected below, slightly under a quarter of a chip.
const SampleTiming kDefaultTiming = sample_timing(32.0f, 12000.385f / 25165824.0f);

// 239 pseudo-random chips, chip 0 a '1'; `seed` picks the sequence.
std::string test_pattern(unsigned seed = 1) {
  std::string chips(239, '0');
  unsigned state = seed;
  for (char& chip : chips) {
    // Unsigned overflow wraps, so a seed gives the same chips on every run. The chip comes from
    // bit 16 because the low bits of such a generator repeat after a short period.
    state = state * 1103515245u + 12345u;
    chip = (state >> 16) % 2 == 0 ? '1' : '0';
  }
  // Chips 0, 1 and 3 are fixed for all seeds because the template test names their values; chip 2
  // stays pseudo-random.
  chips[0] = '1';
  chips[1] = '0';
  chips[3] = '1';
  return chips;
}

TEST(CorrelationTemplateTest, DefaultTiming) {
  EXPECT_NEAR(kDefaultTiming.chiptime_s, 8.1920004, 1e-6);
  EXPECT_NEAR(kDefaultTiming.sampletime_s, 2.0479343, 1e-6);
}

TEST(CorrelationTemplateTest, SamplesTakeTheNearestChip) {
  // One sample is 0.24999 chip: sample 2 is at 0.49998 and rounds to chip 0, sample 3 at 0.74998
  // to chip 1. Sample 958 is at 239.49, still chip 239, while 959 rounds to 240 and has no chip.
  const std::pair<int, int> cases[] = {{0, 0},         {2, 0},         {3, 1},  {6, 1},
                                       {7, 2},         {10, 2},        {11, 3}, {958, 239},
                                       {959, kNoChip}, {1023, kNoChip}};
  for (const auto& [sample, chip] : cases)
    EXPECT_EQ(chip_index(sample, kDefaultTiming), chip) << sample;
}

TEST(CorrelationTemplateTest, UnusableTimingGivesNoChip) {
  // A zero or negative chip time and a NaN sample time must be caught before the quotient becomes
  // an integer, since converting NaN or an out-of-range float to int is undefined.
  const SampleTiming timings[] = {{0.0f, 2.0f}, {-8.192f, 2.0f}, {8.192f, std::nanf("")}};
  for (const SampleTiming& timing : timings) {
    for (const int sample : {100, 1023}) {
      EXPECT_EQ(chip_index(sample, timing), kNoChip) << timing.chiptime_s << " " << sample;
    }
  }
}

TEST(CorrelationTemplateTest, TemplateIsHalfChipsTimesConjugateTwist) {
  const FftEngine fft;
  calls::PatternTable patterns;
  // Entry 0 is all '0', so reading the wrong entry would give -0.5 at sample 0 instead of 0.5.
  patterns.append(std::string(239, '0'));
  patterns.append(test_pattern());
  Floats work;
  // Stale values show whether samples past the last chip, such as 959 and 1023, are really set to
  // zero.
  work.fill(3.0f);
  load_twisted_template(patterns, 1, kDefaultTiming, fft.twist(), work);
  // sample -> chip value: chip 0 is '1', chip 1 '0', chip 3 '1', chip 239 the blank.
  const std::pair<int, float> cases[] = {{0, 0.5f},    {2, 0.5f},   {3, -0.5f},  {12, 0.5f},
                                         {958, -0.5f}, {959, 0.0f}, {1023, 0.0f}};
  for (const auto& [i, v] : cases) {
    EXPECT_EQ(work[2 * i], fft.twist()[2 * i] * v) << i;
    EXPECT_EQ(work[2 * i + 1], -fft.twist()[2 * i + 1] * v) << i;
  }
}

TEST(CorrelationTemplateTest, BankHoldsTheTransformedTemplates) {
  FftEngine fft;
  calls::PatternTable patterns;
  for (unsigned seed = 1; seed <= 5; ++seed) patterns.append(test_pattern(seed));
  const TemplateBank bank(patterns, 5, kDefaultTiming, fft);
  ASSERT_EQ(bank.size(), 5u);
  ASSERT_EQ(bank.batches(), 2u);
  for (std::size_t entry = 0; entry < 5; ++entry) {
    load_twisted_template(patterns, entry, kDefaultTiming, fft.twist(), fft.work());
    fft.transform();
    const LaneBuffer& batch = bank.batch(entry / 4);
    // Entry 4 lands in batch 1, lane 0. For one n a batch holds four real parts and then the four
    // imaginary parts, hence the + 4 below.
    const int lane = static_cast<int>(entry % 4);
    for (int n = 0; n < FftEngine::kN; ++n) {
      ASSERT_EQ(batch[lane_index(n, lane)], fft.work()[2 * n]) << entry << " " << n;
      ASSERT_EQ(batch[lane_index(n, lane) + 4], fft.work()[2 * n + 1]) << entry << " " << n;
    }
  }
  EXPECT_EQ(bank.batch(1)[lane_index(7, 1)], 0.0f) << "unused lane";
  EXPECT_EQ(TemplateBank(patterns, 0, kDefaultTiming, fft).batches(), 0u) << "no calls";
}

// Position 0 of the rotation table is exactly 1, so Z(0) = (re, im) puts
// -im at lag -1024 (element 0) and re at lag 0 (element 1024).
TEST(CorrelationTemplateTest, BestLagTakesTheFirstLargestPositiveValue) {
  struct Case {
    const char* name;
    float zre, zim;
    int want_lag;
    double want_ratio;  // top^2 / mean square
  };
  // First case: the lag array holds 3 at lag -1024 and 3 at lag 0, so the squares sum to 18 and
  // the ratio is 9 / (18 / 1024) = 512, about 27.1 dB. The tie goes to the earlier lag.
  const Case cases[] = {
      {"first of equal maxima", 3.0f, -3.0f, -1024, 9.0 / (18.0 / 1024)},
      {"one spike at lag 0", 2.0f, 0.0f, 0, 1024.0},
      {"negative values count in the total only", 2.0f, 4.0f, 0, 4.0 / (20.0 / 1024)},
      {"no positive value", -1.0f, 1.0f, 0, 0.0},
  };
  static_assert(std::size(cases) == lanes::kLanes, "one case per lane");
  const FftEngine fft;
  ASSERT_EQ(fft.rotation()[0], 1.0f);
  ASSERT_EQ(fft.rotation()[1], 0.0f);
  auto z = std::make_unique<LaneBuffer>();
  for (int lane = 0; lane < lanes::kLanes; ++lane) {
    (*z)[lane_index(0, lane)] = cases[lane].zre;
    (*z)[lane_index(0, lane) + 4] = cases[lane].zim;
  }
  const auto matches = best_lags(*z, fft.rotation());
  for (int lane = 0; lane < lanes::kLanes; ++lane) {
    const Case& c = cases[lane];
    // A ratio of 0 marks the lane without a positive value; its lag is not checked.
    if (c.want_ratio == 0.0) {
      EXPECT_EQ(matches[lane].score_db, -INFINITY) << c.name;
      continue;
    }
    EXPECT_EQ(matches[lane].lag, c.want_lag) << c.name;
    EXPECT_NEAR(matches[lane].score_db, 10.0 * std::log10(c.want_ratio), 1e-5) << c.name;
  }
  // The negated comparison also accepts NaN, which an all-zero lane could give as 0 / 0.
  EXPECT_FALSE(best_lags(LaneBuffer{}, fft.rotation())[0].score_db > -1.0f) << "all zero";
}

// An envelope keyed with a template started `lag` samples late: the lag
// array of that template peaks at that lag, in whichever lane it sits.
TEST(CorrelationTemplateTest, CorrelationPeaksAtTheLagOfTheTemplate) {
  FftEngine fft;
  calls::PatternTable patterns;
  for (unsigned seed = 1; seed <= 4; ++seed) patterns.append(test_pattern(seed));
  const TemplateBank bank(patterns, 4, kDefaultTiming, fft);
  // At lag -20 the template's first 20 samples precede the envelope, and at lag 500 only its first
  // 524 fit, so partial overlap must still peak correctly.
  const std::pair<std::size_t, int> cases[] = {{0, 0}, {1, 37}, {2, -20}, {3, 500}};
  for (const auto& [entry, lag] : cases) {
    // Envelope sample k (time starttime + k sampletime) sits at position (1024 - k) mod 1024.
    Floats envelope{};
    for (int k = 0; k < 1024; ++k) {
      const int chip = chip_index(k - lag, kDefaultTiming);
      // Samples before the start must stay off, as -1 is only a quarter chip from chip 0. The
      // kNoChip test has to come before the pattern lookup.
      const bool on = k >= lag && chip != kNoChip && patterns.chip(entry, chip) == '1';
      envelope[static_cast<std::size_t>(2 * ((1024 - k) % 1024))] = on ? 1.0f : 0.0f;
    }
    // V = conj(transform of the twisted envelope) / N^2, as the envelope recovery leaves it.
    for (std::size_t n = 0; n < kBlockFloats; n += 2) {
      fft.work()[n + 1] = -envelope[n] * fft.twist()[n + 1];
      fft.work()[n] = envelope[n] * fft.twist()[n];
    }
    fft.transform();
    Floats v;
    store_envelope_spectrum(fft.work(), v);
    auto scratch = std::make_unique<LaneScratch>();
    const auto matches = correlate_lanes(bank.batch(0), v, fft, *scratch);
    EXPECT_EQ(matches[entry].lag, lag) << entry;
    for (std::size_t other = 0; other < 4; ++other) {
      if (other == entry) continue;
      EXPECT_GT(matches[entry].score_db, matches[other].score_db + 3) << other;
    }
  }
}

}  // namespace
}  // namespace wexa::detect
