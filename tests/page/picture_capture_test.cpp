/*
 * Feeds hand-made blocks to the capture functions to check the decibel scale and the results for
 * damaged or silent input.
 */
#include "page/picture_capture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace wexa::page {
namespace {

TEST(PictureCapture, StripIsInDecibelsOverItsMedianAndSurvivesDamagedRecords) {
  // Floats come in pairs, real then imaginary, so bin n starts at 2 * n and the strip's middle is
  // bin 512. Only three bins differ from power 1, so the median stays 1 and the peak is 10 *
  // log10(100) = 20 dB.
  std::array<float, detect::kBlockFloats> block{};
  for (std::size_t n = 0; n < block.size(); n += 2) block[n] = 1.0f;  // power 1 everywhere
  block[2 * 512] = 10.0f;                                             // the peak: power 100
  block[2 * 400] = std::numeric_limits<float>::quiet_NaN();           // 112 bins below it
  block[2 * 600 + 1] = std::numeric_limits<float>::infinity();        // 88 bins above it
  const PeakStrip strip = capture_strip(block, 137550.05, 0.000477, true);
  EXPECT_EQ(strip.peakfreq_hz, 137550.05);
  EXPECT_TRUE(strip.detected);
  EXPECT_FLOAT_EQ(strip.power_db[kStripHalfBins], 20.0f);
  EXPECT_FLOAT_EQ(strip.power_db[0], 0.0f);
  EXPECT_EQ(strip.power_db[kStripHalfBins - 112], kFloorDb);
  EXPECT_EQ(strip.power_db[kStripHalfBins + 88], kFloorDb);
}

TEST(PictureCapture, SilentBandGivesAFlatEnvelopeAndNoScore) {
  const auto fft = std::make_unique<detect::FftEngine>();
  std::array<float, detect::kBlockFloats> block{};
  std::array<float, detect::kBlockFloats> scratch{};
  // The envelope is scaled by its rms, which is 0 here; a plain division would give NaN instead of
  // 0.
  const auto envelope = capture_envelope(block, {0, 0}, *fft, scratch);
  for (const float e : envelope) ASSERT_EQ(e, 0.0f);

  const detect::TemplateBank none;
  detect::LaneScratch lanes;
  const LagScores scores = capture_lag_scores(none, 0, block, *fft, lanes);
  for (const float db : scores.db) ASSERT_EQ(db, kFloorDb);
}

}  // namespace
}  // namespace wexa::page
