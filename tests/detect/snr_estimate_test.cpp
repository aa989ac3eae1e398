#include "detect/snr_estimate.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace wexa::detect {
namespace {

using Floats = BlockArray;
constexpr float kOffset = -68.8f;

// Position 0 carries the line (float 0 = `line`), `noise` sits at float 500
// (away from every special region), `far` at floats 964 and 1044.
Floats spectrum(float line, float noise, float far) {
  Floats v{};
  v[0] = line;
  v[500] = noise;
  v[964] = far;
  v[1044] = far;
  return v;
}

TEST(SnrEstimateTest, LowPowerSpansPositionsMinusFourToFour) {
  Floats v{};
  v[2039] = 100.0f;  // position -5 (imaginary part of -4 is float 2041)
  v[2040] = 1.0f;    // position -4
  v[9] = 2.0f;       // position 4, imaginary part
  v[10] = 100.0f;    // position 5
  const SnrEstimate s = estimate_snr(v, 0.0f, 32.0f, kOffset);
  EXPECT_EQ(s.plow, 5.0f);
  EXPECT_EQ(s.ptotal, 20005.0f);
}

TEST(SnrEstimateTest, WeakLineKeepsTheWholeSpectrumNoise) {
  // plow 100, ptotal 1100: pnoise = (1100 - 195) / 1015.
  const SnrEstimate s = estimate_snr(spectrum(10.0f, 31.622776f, 0.0f), 0.0f, 32.0f, kOffset);
  EXPECT_EQ(s.noise, NoiseSource::AllPositions);
  EXPECT_NEAR(s.pnoise, 0.891626, 1e-6);
  EXPECT_NEAR(s.snrratio, 112.1547, 1e-3);
  EXPECT_NEAR(s.snrdb, -48.3018, 1e-3);
}

TEST(SnrEstimateTest, StrongLineTakesTheFarNoise) {
  // First ratio about 20219, so pnoise = (2 - 1e4 * 1.3e-5) / 42.
  const SnrEstimate s = estimate_snr(spectrum(100.0f, 100.0f, 1.0f), 0.0f, 32.0f, kOffset);
  EXPECT_EQ(s.noise, NoiseSource::FarPositions);
  EXPECT_EQ(s.pfar, 2.0f);
  EXPECT_NEAR(s.pnoise, 0.0445238, 1e-7);
  EXPECT_NEAR(s.snrratio, 224589.9, 0.1);
  EXPECT_NEAR(s.snrdb, -15.2861, 1e-3);
}

TEST(SnrEstimateTest, FarPowerSpansPositions482To502And522To542) {
  Floats v = spectrum(100.0f, 100.0f, 1.0f);
  for (const std::size_t k : {1005u, 1085u}) v[k] = 1.0f;                // last floats inside
  for (const std::size_t k : {963u, 1006u, 1043u, 1086u}) v[k] = 10.0f;  // first ones outside
  const SnrEstimate s = estimate_snr(v, 0.0f, 32.0f, kOffset);
  ASSERT_EQ(s.noise, NoiseSource::FarPositions);
  EXPECT_EQ(s.pfar, 4.0f);
}

TEST(SnrEstimateTest, WidthWidensTheFarNoise) {
  // bwfactor = 32 * 0.01 / 32: pnoise grows by (1 + 5 * 0.01) after the leakage term.
  const SnrEstimate s = estimate_snr(spectrum(100.0f, 100.0f, 1.0f), 0.01f, 32.0f, kOffset);
  EXPECT_EQ(s.noise, NoiseSource::FarPositions);
  EXPECT_FLOAT_EQ(s.bwfactor, 0.01f);
  EXPECT_NEAR(s.pnoise, (2.0 - 1e4 * 1.3e-5 * 2.2) / 42.0 * 1.05, 1e-6);
}

TEST(SnrEstimateTest, RatioOfExactly2000KeepsTheFirstEstimate) {
  // The width penalty 8000 * bwfactor moves the first ratio in steps far
  // below one float step at 2000; find the width where it is exactly 2000.
  const Floats v = spectrum(100.0f, 120.7f, 1.0f);  // first ratio about 2001.8 at width 0
  float low = 0.0f;                                 // ratio above 2000
  float high = 1e-3f;                               // ratio below 2000
  while (std::nextafter(low, high) != high) {
    const float mid = low + (high - low) / 2;
    if (mid == low || mid == high) break;
    (estimate_snr(v, mid, 32.0f, kOffset).noise == NoiseSource::FarPositions ? low : high) = mid;
  }
  const SnrEstimate at_limit = estimate_snr(v, high, 32.0f, kOffset);
  const SnrEstimate above = estimate_snr(v, low, 32.0f, kOffset);
  EXPECT_EQ(at_limit.noise, NoiseSource::AllPositions);
  EXPECT_EQ(at_limit.snrratio, 2000.0f);
  EXPECT_EQ(above.noise, NoiseSource::FarPositions);
}

TEST(SnrEstimateTest, NoPositiveRatio) {
  struct Case {
    const char* name;
    Floats v;
    float want_db;
  };
  Floats line_only{};
  line_only[0] = 1.0f;  // ptotal < 1.95 plow: negative noise
  Floats noise_only{};
  noise_only[500] = 1.0f;  // plow 0: ratio 0
  const Case cases[] = {
      {"negative noise", line_only, 0.0f},
      {"no line", noise_only, -99.9f},
      {"all zero", Floats{}, -99.9f},
  };
  for (const Case& c : cases) {
    const SnrEstimate s = estimate_snr(c.v, 0.0f, 32.0f, kOffset);
    EXPECT_EQ(s.snrdb, c.want_db) << c.name;
  }
}

}  // namespace
}  // namespace wexa::detect
