#include "detect/sensitive_statistic.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <random>
#include <string>

namespace wexa::detect {
namespace {

using Floats = std::array<float, kBlockFloats>;
using Complex = std::complex<double>;
constexpr int kN = FftEngine::kN;

Complex record_at(const Floats& block, int offset) {
  const auto i = static_cast<std::size_t>(2 * (512 + offset));
  return {block[i], block[i + 1]};
}

void set_record(Floats& block, int offset, Complex value) {
  const auto i = static_cast<std::size_t>(2 * (512 + offset));
  block[i] = static_cast<float>(value.real());
  block[i + 1] = static_cast<float>(value.imag());
}

Floats noise_block(unsigned seed, double power = 1.0) {
  std::mt19937 random(seed);
  std::normal_distribution<double> gauss(0.0, std::sqrt(power / 2.0));
  Floats block{};
  for (float& value : block) value = static_cast<float>(gauss(random));
  return block;
}

TEST(ClipOtherLines, StrongRecordsAwayFromTheCentreAreClippedKeepingPhase) {
  Floats block = noise_block(3);
  const Complex strong(300.0, -400.0);  // power 250000
  for (const int offset : {-512, -4, 0, 3, 10, 511}) set_record(block, offset, strong);
  const Floats before = block;

  std::array<double, kN> power{};
  for (int i = 0; i < kN; ++i)
    power[static_cast<std::size_t>(i)] = std::norm(record_at(block, i - 512));
  std::sort(power.begin(), power.end());
  const double want_noise = 0.5 * (power[511] + power[512]) / std::numbers::ln2;

  const double noise = clip_other_lines(block);
  EXPECT_NEAR(noise, want_noise, 1e-9 * want_noise);
  for (const int offset : {-512, -4, 10, 511}) {
    const Complex clipped = record_at(block, offset);
    EXPECT_NEAR(std::norm(clipped), kClipLevel * noise, 1e-5 * kClipLevel * noise) << offset;
    EXPECT_NEAR(std::arg(clipped), std::arg(strong), 1e-6) << offset;
  }
  // Within three bins of the centre, and every ordinary record, nothing changes.
  for (int offset = -512; offset < 512; ++offset) {
    if (offset == -512 || offset == -4 || offset == 10 || offset == 511) continue;
    EXPECT_EQ(record_at(block, offset), record_at(before, offset)) << offset;
  }
}

TEST(ClipOtherLines, AnAllZeroBlockStaysAsItIs) {
  Floats block{};
  set_record(block, 100, {5.0, 5.0});
  const Floats before = block;
  EXPECT_EQ(clip_other_lines(block), 0.0);
  EXPECT_EQ(block, before);
}

calls::PatternTable random_patterns(int entries, unsigned seed) {
  std::mt19937 random(seed);
  calls::PatternTable patterns;
  for (int e = 0; e < entries; ++e) {
    std::string chips(239, '0');
    for (char& c : chips) c = (random() & 1u) != 0 ? '1' : '0';
    patterns.append(chips);
  }
  return patterns;
}

// The block whose time series u(m) is `series`: b(j) = (1/N) sum_m u(m) e^(-2 pi i j m / N).
Floats block_of_series(const std::vector<Complex>& series) {
  Floats block{};
  for (int j = -512; j < 512; ++j) {
    Complex sum = 0.0;
    for (int m = 0; m < kN; ++m) {
      sum += series[static_cast<std::size_t>(m)] *
             std::polar(1.0, -2.0 * std::numbers::pi * j * m / kN);
    }
    set_record(block, j, sum / static_cast<double>(kN));
  }
  return block;
}

TEST(SensitiveCorrelator, FindsTheKeyedCallItsLagAndFrequency) {
  const calls::PatternTable patterns = random_patterns(5, 11);
  const SampleTiming timing = sample_timing(32.0f, 12000.385f / 25165824.0f);
  const SensitiveTemplates templates(patterns, patterns.size(), timing);
  ASSERT_EQ(templates.size(), 5u);

  constexpr int kCall = 3;
  constexpr int kLag = 40;              // [samples]
  constexpr double kOffsetBins = 0.25;  // the carrier a quarter bin above the candidate
  const std::vector<double> keying = sensitive_template(patterns, kCall, timing);
  std::mt19937 random(5);
  std::normal_distribution<double> gauss(0.0, std::sqrt(0.5));
  std::vector<Complex> series(kN);
  for (int m = 0; m < kN; ++m) {
    const int i = m - kLag;
    const double on = i >= 0 && keying[static_cast<std::size_t>(i)] > 0.0 ? 0.5 : 0.0;
    series[static_cast<std::size_t>(m)] =
        on * std::polar(1.0, 2.0 * std::numbers::pi * kOffsetBins * m / kN + 0.7) +
        Complex(gauss(random), gauss(random));
  }
  Floats block = block_of_series(series);
  FftEngine fft;
  SensitiveCorrelator correlator;
  const SensitiveMatch match = correlator.best_match(block, 0.0, templates, fft);
  ASSERT_TRUE(match.found);
  EXPECT_EQ(match.call, static_cast<std::size_t>(kCall));
  EXPECT_NEAR(match.lag_samples, kLag, 0.5);
  EXPECT_NEAR(match.delta_bins, kOffsetBins, 1e-12);
  // Amplitude 0.5 keyed against unit noise over ~480 on-samples: z ~ 0.5 sqrt(480) ~ 11.
  EXPECT_GT(match.z, 8.0);

  // Without calls nothing is found.
  const SensitiveTemplates none(patterns, 0, timing);
  EXPECT_FALSE(correlator.best_match(block, 0.0, none, fft).found);
}

TEST(SensitiveCorrelator, NoiseAloneStaysNearTheGaussianMaximum) {
  const calls::PatternTable patterns = random_patterns(3, 12);
  const SampleTiming timing = sample_timing(32.0f, 12000.385f / 25165824.0f);
  const SensitiveTemplates templates(patterns, patterns.size(), timing);
  FftEngine fft;
  SensitiveCorrelator correlator;
  double highest = 0.0;
  for (unsigned seed = 0; seed < 40; ++seed) {
    Floats block = noise_block(100 + seed);
    clip_other_lines(block);
    const SensitiveMatch match = correlator.best_match(block, 0.5, templates, fft);
    ASSERT_TRUE(match.found);
    EXPECT_GT(match.z, 2.0);  // the largest of thousands of near-normal values
    highest = std::max(highest, match.z);
  }
  EXPECT_LT(highest, 6.0);
}

std::uint64_t fold_bits(std::uint64_t hash, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int byte = 0; byte < 8; ++byte) {
    hash ^= (bits >> (8 * byte)) & 0xffu;
    hash *= 1099511628211ull;
  }
  return hash;
}

// Every bit of the statistic's result on fixed blocks (noise, keyed lines of
// several strengths, both centres, nine calls so that one pair is half
// empty): a change in the order or kind of any float operation shows here.
TEST(SensitiveCorrelator, ResultsStayBitForBit) {
#if defined(_WIN32) || defined(__aarch64__)
  // The blocks are built with the C library's sin and polar, whose last bits
  // differ on Windows and on ARM; the end-to-end pins check those builds on
  // the same spectra.
  GTEST_SKIP() << "the fixture's blocks differ with the C library";
#endif
  const calls::PatternTable patterns = random_patterns(9, 21);
  const SampleTiming timing = sample_timing(32.0f, 12000.385f / 25165824.0f);
  const SensitiveTemplates templates(patterns, patterns.size(), timing);
  FftEngine fft;
  SensitiveCorrelator correlator;
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned seed = 0; seed < 12; ++seed) {
    Floats block = noise_block(300 + seed);
    const double amplitude = 0.05 * seed;
    const std::vector<double> keying = sensitive_template(patterns, seed % 9, timing);
    for (int j = -512; j < 512; ++j) {
      // A keyed line's spectrum near the centre, shifted by a fraction of a bin.
      const double x = j - 0.3 * (seed % 4);
      const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
      const Complex add = amplitude * 30.0 * sinc * keying[static_cast<std::size_t>(j + 512)] *
                          std::polar(1.0, 0.1 * j);
      set_record(block, j, record_at(block, j) + add);
    }
    clip_other_lines(block);
    const SensitiveMatch match = correlator.best_match(block, 0.5 * (seed % 2), templates, fft);
    hash = fold_bits(hash, match.z);
    hash = fold_bits(hash, match.delta_bins);
    hash = fold_bits(hash, static_cast<double>(match.call));
    hash = fold_bits(hash, match.lag_samples);
    hash = fold_bits(hash, match.found ? 1.0 : 0.0);
  }
  EXPECT_EQ(hash, 2016175317640176398ull);
}

}  // namespace
}  // namespace wexa::detect
