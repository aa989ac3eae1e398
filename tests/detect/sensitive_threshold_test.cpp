#include "detect/sensitive_threshold.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wexa::detect {
namespace {

TEST(GaussianTail, KnownValues) {
  EXPECT_DOUBLE_EQ(gaussian_tail(0.0), 0.5);
  EXPECT_NEAR(gaussian_tail(1.0), 0.158655253931457, 1e-14);
  EXPECT_NEAR(gaussian_tail(5.0) / 2.866515718791939e-7, 1.0, 1e-12);
  EXPECT_NEAR(gaussian_tail(-2.0), 1.0 - gaussian_tail(2.0), 1e-15);
}

TEST(SensitiveThreshold, SolvesTheFalseAlarmEquation) {
  struct Case {
    int candidates;
    std::size_t calls;
    double pfa;
  };
  for (const Case c :
       {Case{30, 11, 0.001}, Case{30, 136, 0.001}, Case{5, 1, 0.1}, Case{600, 1000, 1e-6}}) {
    const double t = sensitive_threshold(c.candidates, c.calls, c.pfa);
    // Direct evaluation of K n C1 T^2 Q(T).
    const double direct = c.candidates * static_cast<double>(c.calls) * kSensitiveTailConstant * t *
                          t * 0.5 * std::erfc(t / std::sqrt(2.0));
    EXPECT_NEAR(direct / c.pfa, 1.0, 1e-9) << c.candidates << " " << c.calls;
  }
  // The default settings with 11 calls: about 6.3, and higher with more calls.
  EXPECT_NEAR(sensitive_threshold(30, 11, 0.001), 6.3, 0.05);
  EXPECT_GT(sensitive_threshold(30, 136, 0.001), sensitive_threshold(30, 11, 0.001));
}

TEST(SensitiveThreshold, NothingToDetectGivesInfinity) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(sensitive_threshold(0, 11, 0.001), kInf);
  EXPECT_EQ(sensitive_threshold(30, 0, 0.001), kInf);
  EXPECT_EQ(sensitive_threshold(30, 11, 0.0), kInf);
  EXPECT_EQ(sensitive_threshold(30, 11, -1.0), kInf);
  EXPECT_EQ(sensitive_threshold(30, 11, std::nan("")), kInf);
  // An absurdly high pfa stops at the lowest threshold, not below it.
  EXPECT_EQ(sensitive_threshold(30, 11, 1e9), 2.0);
}

}  // namespace
}  // namespace wexa::detect
