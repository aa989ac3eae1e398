/*
 * Checks the step from a correlation lag to clock times in hours: the start of a transmission, its
 * middle, end and report time, and the share of it that lies inside the recorded span.
 */
#include "detect/correlation_timing.hpp"

#include <gtest/gtest.h>

namespace wexa::detect {
namespace {

constexpr float kChiptime = 8.192f;         // [s] opspeed 32
constexpr float kSampletime = 2.0479343f;   // [s]
constexpr float kTransmission = 0.546133f;  // [h] 240 chips at opspeed 32

TEST(CorrelationTimingTest, LagZeroStartsAtTheSpanStart) {
  EXPECT_EQ(transmission_start(0, kSampletime, 10.25f), 10.25f);
  // 1758 * 2.0479343 s is 3600.27 s, just over one hour, hence the wide tolerance. The next case
  // starts at about -0.48 h, so a start before midnight stays negative.
  EXPECT_NEAR(transmission_start(1758, kSampletime, 10.0f), 11.0, 1e-4);
  EXPECT_NEAR(transmission_start(-1024, kSampletime, 0.1f), 0.1 - 1024 * 2.0479343 / 3600, 1e-6);
}

TEST(CorrelationTimingTest, ReportTimeIsTheEndPlusTheDelay) {
  const TransmissionTiming t = transmission_timing(10.0f, kChiptime, 29.0f);
  EXPECT_NEAR(t.patmid_h, 10.0 + 120 * 8.192 / 3600, 1e-6);
  EXPECT_NEAR(t.patend_h, 10.0 + 240 * 8.192 / 3600, 1e-6);
  EXPECT_NEAR(t.reporttime_h, 10.0 + (240 * 8.192 + 29) / 3600, 1e-6);
}

TEST(CorrelationTimingTest, CoverageIsTheShareInsideTheSpan) {
  struct Case {
    const char* name;
    float start_h;  // of the transmission
    float want;
  };
  const float span_start = 10.0f;
  const float span_end = 10.0f + 0.58f;
  // The span is 0.58 h against 0.546 h for a transmission, so a start 0.01 h late still fits. The
  // last case ends half a transmission before the span, and the share is -0.5, not clamped to
  // zero.
  const Case cases[] = {
      {"starts at the span start", span_start, 1.0f},
      {"inside the span", span_start + 0.01f, 1.0f},
      {"half before the start", span_start - kTransmission / 2, 0.5f},
      {"ends half past the end", span_end - kTransmission / 2, 0.5f},
      {"wholly before the start", span_start - 1.5f * kTransmission, -0.5f},
  };
  for (const Case& c : cases) {
    const float patmid = c.start_h + kTransmission / 2;
    EXPECT_NEAR(coverage(patmid, span_start, span_end, 32.0f), c.want, 1e-5) << c.name;
  }
}

}  // namespace
}  // namespace wexa::detect
