/*
 * Checks SplitFft, which works in place on separate arrays of real and imaginary parts. Forward
 * results are compared with a sum worked out directly in double, the inverse with the scaled
 * input, and the two lane widths with each other.
 */
#include "detect/sensitive_fft.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace wexa::detect {
namespace {

struct Split {
  std::vector<float> re, im;
};

Split random_split(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<float> gauss(0.0f, 1.0f);
  Split x{std::vector<float>(size), std::vector<float>(size)};
  for (std::size_t i = 0; i < size; ++i) {
    x.re[i] = gauss(random);
    x.im[i] = gauss(random);
  }
  return x;
}

TEST(SplitFft, ForwardAndInverseMatchTheDirectTransform) {
  for (const std::size_t size : {8u, 64u, 2048u}) {
    const Split x = random_split(size, 3);
    Split forward = x;
    SplitFft(size).forward(forward.re.data(), forward.im.data());
    Split back = forward;
    SplitFft(size).inverse(back.re.data(), back.im.data());
    // A step of size / 8 + 1 keeps the slow direct sum to a few positions: for 2048 it is 257,
    // giving 0, 257 and so on up to 1799.
    for (std::size_t k = 0; k < size; k += size / 8 + 1) {
      std::complex<double> sum = 0.0;
      for (std::size_t n = 0; n < size; ++n) {
        // Taking k * n modulo size leaves the phase unchanged but keeps the angle within one turn,
        // where it loses less precision.
        sum += std::complex<double>(x.re[n], x.im[n]) *
               std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(k * n % size) /
                                   static_cast<double>(size));
      }
      EXPECT_NEAR(forward.re[k], sum.real(), 1e-4 * std::sqrt(size)) << size << " " << k;
      EXPECT_NEAR(forward.im[k], sum.imag(), 1e-4 * std::sqrt(size)) << size << " " << k;
      // Neither direction scales, so going there and back multiplies the input by size.
      EXPECT_NEAR(back.re[k], size * x.re[k], 1e-3 * size) << size << " " << k;
    }
  }
}

TEST(SplitFft, EightLanesGiveTheBitsOfFour) {
  for (const std::size_t size : {16u, 2048u, 4096u}) {
    const Split x = random_split(size, 9);
    Split wide = x, narrow = x;
    SplitFft(size, true).forward(wide.re.data(), wide.im.data());
    SplitFft(size, false).forward(narrow.re.data(), narrow.im.data());
    EXPECT_EQ(wide.re, narrow.re) << size;
    EXPECT_EQ(wide.im, narrow.im) << size;
    // Both widths continue from forward results just found equal, so a difference after this step
    // comes from the inverse.
    SplitFft(size, true).inverse_after_first_two(wide.re.data(), wide.im.data());
    SplitFft(size, false).inverse_after_first_two(narrow.re.data(), narrow.im.data());
    EXPECT_EQ(wide.re, narrow.re) << size;
    EXPECT_EQ(wide.im, narrow.im) << size;
  }
}

}  // namespace
}  // namespace wexa::detect
