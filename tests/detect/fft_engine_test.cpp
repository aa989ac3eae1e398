/*
 * Checks an in-place 1024-point complex transform: a test writes a signal to work(), calls
 * transform() and reads the spectrum from the same buffer, where position k has its real part at
 * 2k and its imaginary part at 2k + 1. An impulse, a constant and a tone fix the sign and the
 * scale, and a double transform covers random input. The stored tables are compared with known
 * values, and they also drive a plain loop whose result the engine must reproduce exactly.
 */
#include "detect/fft_engine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace wexa::detect {
namespace {

constexpr int kN = FftEngine::kN;

std::complex<float> at(ConstFloatBlock buffer, int k) { return {buffer[2 * k], buffer[2 * k + 1]}; }

void fill(FftEngine& fft, const std::vector<std::complex<double>>& values) {
  for (int n = 0; n < kN; ++n) {
    fft.work()[2 * n] = static_cast<float>(values[n].real());
    fft.work()[2 * n + 1] = static_cast<float>(values[n].imag());
  }
}

// Largest |X(k) - expected(k)| over all positions.
double max_error(const FftEngine& fft, const std::vector<std::complex<double>>& expected) {
  double error = 0.0;
  for (int k = 0; k < kN; ++k) {
    const std::complex<double> got(fft.work()[2 * k], fft.work()[2 * k + 1]);
    error = std::max(error, std::abs(got - expected[k]));
  }
  return error;
}

TEST(FftEngineTest, WorkBufferStartsAtZero) {
  const FftEngine fft;
  EXPECT_TRUE(std::all_of(fft.work().begin(), fft.work().end(), [](float v) { return v == 0; }));
}

TEST(FftEngineTest, ImpulseGivesOneEverywhere) {
  FftEngine fft;
  // With the only nonzero value at position 0, each butterfly of the radix-2 loop adds or
  // subtracts zero, so the 1 is copied without rounding and exact equality can be asked for.
  fft.work()[0] = 1.0f;
  fft.transform();
  for (int k = 0; k < kN; ++k) ASSERT_EQ(at(fft.work(), k), std::complex<float>(1, 0)) << k;
}

TEST(FftEngineTest, KnownSignalsTransformWithoutScaling) {
  struct Case {
    const char* name;
    std::vector<std::complex<double>> input;
    std::vector<std::complex<double>> expected;
  };
  std::vector<std::complex<double>> ones(kN, 1.0);
  std::vector<std::complex<double>> dc(kN, 0.0);
  dc[0] = 1024.0;
  std::vector<std::complex<double>> tone(kN);
  std::vector<std::complex<double>> line(kN, 0.0);
  // The positive exponent must land at position 5, which fixes the transform's kernel as e^(-2 pi
  // i k n / N); with the opposite sign the line would stand at 1019.
  for (int n = 0; n < kN; ++n) tone[n] = std::polar(1.0, 2.0 * std::numbers::pi * 5 * n / kN);
  line[5] = 1024.0;
  const Case cases[] = {{"constant", ones, dc}, {"tone at 5", tone, line}};
  for (const Case& c : cases) {
    FftEngine fft;
    fill(fft, c.input);
    fft.transform();
    EXPECT_LT(max_error(fft, c.expected), 2e-3) << c.name;
  }
}

TEST(FftEngineTest, TransformingTwiceReversesTimeTimesN) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<std::complex<double>> input(kN);
  // The draws are rounded to float here so that fill() loses nothing and the expected values start
  // from exactly what the engine gets.
  for (auto& v : input)
    v = {static_cast<float>(uniform(random)), static_cast<float>(uniform(random))};
  std::vector<std::complex<double>> expected(kN);
  // Position 1 goes to 1023 and 1023 to 1; the outer modulo keeps position 0 at 0 instead of 1024,
  // one past the end.
  for (int n = 0; n < kN; ++n) expected[(kN - n) % kN] = 1024.0 * input[n];

  FftEngine fft;
  fill(fft, input);
  fft.transform();
  fft.transform();
  EXPECT_LT(max_error(fft, expected), 0.02);
}

TEST(FftEngineTest, BitReversalTable) {
  const FftEngine fft;
  // The index is reversed as ten bits: 3 is 0000000011, which becomes 1100000000 = 768.
  const std::pair<int, int> cases[] = {{0, 0},   {1, 512}, {2, 256},
                                       {3, 768}, {512, 1}, {1023, 1023}};
  for (const auto& [k, reversed] : cases) EXPECT_EQ(fft.bit_reversal()[k], reversed) << k;
  // Reversal is its own inverse, which is what lets the reordering be done in place by swapping
  // pairs.
  for (int k = 0; k < kN; ++k) ASSERT_EQ(fft.bit_reversal()[fft.bit_reversal()[k]], k);
}

TEST(FftEngineTest, TwistAndRotationEndpoints) {
  const FftEngine fft;
  const float h = 0.70710677f;
  EXPECT_EQ(at(fft.twist(), 0), std::complex<float>(h, -h));
  EXPECT_EQ(at(fft.twist(), 512), std::complex<float>(1, 0));
  EXPECT_EQ(at(fft.rotation(), 0), std::complex<float>(1, 0));
  EXPECT_EQ(at(fft.rotation(), 512), std::complex<float>(h, h));
  // C(k) is R(k) turned by -pi/4.
  for (int k = 0; k < kN; k += 97) {
    const std::complex<double> turned =
        std::complex<double>(at(fft.rotation(), k)) * std::polar(1.0, -std::numbers::pi / 4);
    EXPECT_LT(std::abs(turned - std::complex<double>(at(fft.twist(), k))), 1e-7) << k;
  }
}

TEST(FftEngineTest, TwiddlesAreStoredFromTheFloatPi) {
  const FftEngine fft;
  // The f suffix rounds pi to float before it is widened, giving about 3.14159274, while the sine
  // and cosine still run in double. A double pi here would shift the angles and break the exact
  // comparison.
  const double pi = 3.14159265358979323846f;
  for (int k = 0; k < kN / 2; ++k) {
    ASSERT_EQ(fft.twiddles()[2 * k], static_cast<float>(std::cos(2 * pi * k / kN))) << k;
    ASSERT_EQ(fft.twiddles()[2 * k + 1], static_cast<float>(-std::sin(2 * pi * k / kN))) << k;
  }
}

// The transform as a plain radix-2 loop over the stored tables, every twiddle
// product rounded once to float: the result must match it bit for bit.
void reference_transform(const FftEngine& fft, std::vector<float>& x) {
  for (int k = 0; k < kN; ++k) {
    const int j = fft.bit_reversal()[k];
    // Each pair is swapped at its larger index only; without the test the second visit would undo
    // the first.
    if (j < k) {
      std::swap(x[2 * k], x[2 * j]);
      std::swap(x[2 * k + 1], x[2 * j + 1]);
    }
  }
  // A butterfly joins a and a + half, and the twiddle index steps by stride. The first stage has
  // half 1 and stride 512, the last half 512 and stride 1, so w stays below 512, the length of the
  // table.
  int half = 1;
  int stride = kN / 2;
  for (int stage = 0; stage < 10; ++stage) {
    for (int g = 0; g < kN; g += 2 * half) {
      int w = 0;
      for (int a = g; a < g + half; ++a) {
        const int b = a + half;
        // In double the product of two floats is exact, so the cast below does the rounding to
        // float; float twiddles would round each product first and change last bits.
        const double wre = fft.twiddles()[2 * w];
        const double wim = fft.twiddles()[2 * w + 1];
        const float tr = static_cast<float>(wre * x[2 * b] - wim * x[2 * b + 1]);
        const float ti = static_cast<float>(wre * x[2 * b + 1] + wim * x[2 * b]);
        // Position b is written first because both results need the old value at a; tr and ti
        // already hold what is needed from b.
        x[2 * b] = x[2 * a] - tr;
        x[2 * b + 1] = x[2 * a + 1] - ti;
        x[2 * a] = tr + x[2 * a];
        x[2 * a + 1] = ti + x[2 * a + 1];
        w += stride;
      }
    }
    half *= 2;
    stride /= 2;
  }
}

TEST(FftEngineTest, MatchesThePlainButterflyOrderBitForBit) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> uniform(-1000.0f, 1000.0f);
  FftEngine fft;
  for (int trial = 0; trial < 20; ++trial) {
    std::vector<float> expected(kBlockFloats);
    // Even trials reach magnitudes of 1000 and odd ones only 1e-17, on one engine that is used
    // again for each trial.
    for (float& v : expected) v = uniform(random) * (trial % 2 == 0 ? 1.0f : 1e-20f);
    // The copy must come before the reference runs, since that overwrites its input.
    std::copy(expected.begin(), expected.end(), fft.work().begin());
    reference_transform(fft, expected);
    fft.transform();
    for (int k = 0; k < kBlockFloats; ++k) {
      // Comparing bit patterns also tells -0 from +0, which == on floats would not.
      ASSERT_EQ(std::bit_cast<std::uint32_t>(fft.work()[k]),
                std::bit_cast<std::uint32_t>(expected[k]))
          << "trial " << trial << " float " << k;
    }
  }
}

}  // namespace
}  // namespace wexa::detect
