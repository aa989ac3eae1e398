/*
 * Checks the steps that recover an envelope from a block of spectrum records around a peak. A
 * narrow band, scaled by its gain, becomes the carrier after a transform, and the wide band
 * becomes the signal. The real part of the signal against the carrier is twisted and transformed
 * again, and its scaled conjugate is the spectrum used for correlation. Records are pairs of
 * floats, and loading moves the peak to position 0.
 */
#include "detect/envelope_recovery.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "detect/fft_engine.hpp"

namespace wexa::detect {
namespace {

using Floats = BlockArray;

// Block with record `offset` (from the peak) set to (re, im).
void set_record(Floats& block, int offset, float re, float im) {
  // The peak is record 512 of 1024, so its real part is float 1024. Offsets may run from -512 to
  // 511.
  block[static_cast<std::size_t>(1024 + 2 * offset)] = re;
  block[static_cast<std::size_t>(1024 + 2 * offset + 1)] = im;
}

TEST(EnvelopeRecoveryTest, ClampBandKeepsTheBandInsideTheBlock) {
  struct Case {
    std::int16_t lo, hi;
    int want_lo, want_hi;
  };
  // Limits are clamped to the offsets a block holds, and a band with its ends reversed falls back
  // to the peak alone.
  const Case cases[] = {
      {-3, 4, -3, 4}, {-250, 250, -250, 250}, {-600, 700, -512, 511}, {5, -5, 0, 0}};
  for (const Case& c : cases) {
    const Band band = clamp_band(c.lo, c.hi);
    EXPECT_EQ(band.lo, c.want_lo) << c.lo;
    EXPECT_EQ(band.hi, c.want_hi) << c.hi;
  }
}

TEST(EnvelopeRecoveryTest, BandGainIsOneOverTheRootOfTheBandEnergy) {
  Floats block{};
  set_record(block, -2, 100.0f, 0.0f);  // outside the band
  set_record(block, -1, 1.0f, 0.0f);
  set_record(block, 0, 3.0f, 4.0f);
  set_record(block, 1, 0.0f, -2.0f);
  set_record(block, 2, 100.0f, 0.0f);  // outside the band
  EXPECT_EQ(band_gain(block, {0, 0}), 0.2f);
  // The energies are 1, 9 + 16 and 4, together 30; the two records of 100 outside the band would
  // dominate the sum if they were counted.
  EXPECT_EQ(band_gain(block, {-1, 1}), static_cast<float>(1.0 / std::sqrt(30.0)));
  // A band without energy gives an infinite gain rather than an error.
  EXPECT_EQ(band_gain(block, {3, 3}), std::numeric_limits<float>::infinity());
}

TEST(EnvelopeRecoveryTest, NarrowBandLandsAtOffsetModuloN) {
  Floats block{};
  set_record(block, -1, 1.0f, 2.0f);
  set_record(block, 0, 3.0f, 4.0f);
  set_record(block, 1, 5.0f, 6.0f);
  set_record(block, 2, 7.0f, 8.0f);  // outside the band
  Floats work;
  work.fill(9.0f);  // stale content must go
  load_narrow_band(block, {-1, 1}, 0.5f, work);
  for (std::size_t k = 0; k < kBlockFloats; ++k) {
    float want = 0.0f;
    // Offset -1 wraps to position 1023, floats 2046 and 2047, and its (1, 2) is halved by the
    // gain.
    if (k == 2046) want = 0.5f;
    if (k == 2047) want = 1.0f;
    if (k == 0) want = 1.5f;
    if (k == 1) want = 2.0f;
    if (k == 2) want = 2.5f;
    if (k == 3) want = 3.0f;
    ASSERT_EQ(work[k], want) << k;
  }
}

TEST(EnvelopeRecoveryTest, WideBandLandsAtOffsetModuloN) {
  Floats block;
  // Each float holds its own index, so a copied value tells where it came from.
  for (std::size_t k = 0; k < kBlockFloats; ++k) block[k] = static_cast<float>(k);
  Floats work{};
  load_wide_band(block, work);
  // Record at offset j (block floats 1024 + 2j) at position j mod 1024.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {511, 511}, {-1, 1023}, {-512, 512}};
  for (const auto& [offset, position] : cases) {
    EXPECT_EQ(work[static_cast<std::size_t>(2 * position)], static_cast<float>(1024 + 2 * offset));
    EXPECT_EQ(work[static_cast<std::size_t>(2 * position + 1)],
              static_cast<float>(1024 + 2 * offset + 1));
  }
}

TEST(EnvelopeRecoveryTest, OneBinLineIsAUnitCarrierAtEveryPosition) {
  Floats block{};
  set_record(block, 0, 3.0f, -4.0f);
  set_record(block, 1, 50.0f, 50.0f);  // a neighbour outside the line
  FftEngine fft;
  const Band line{0, 0};
  // The gain is 1 / 5, so (3, -4) becomes (0.6, -0.8). A single value at position 0 transforms to
  // that same value everywhere, without a factor of N.
  load_narrow_band(block, line, band_gain(block, line), fft.work());
  fft.transform();
  for (int n = 0; n < FftEngine::kN; ++n) {
    ASSERT_FLOAT_EQ(fft.work()[2 * n], 0.6f) << n;
    ASSERT_FLOAT_EQ(fft.work()[2 * n + 1], -0.8f) << n;
  }
}

TEST(EnvelopeRecoveryTest, EnvelopeIsTheRealPartAgainstTheCarrierThenTwisted) {
  const FftEngine fft;
  Floats narrow{};
  Floats work{};
  // B = (1, 2), W = (3, 4): Re(W conj B) = 3 + 8 = 11.
  for (const std::size_t n : {0u, 512u, 1023u}) {
    narrow[2 * n] = 1.0f;
    narrow[2 * n + 1] = 2.0f;
    work[2 * n] = 3.0f;
    work[2 * n + 1] = 4.0f;
  }
  // The work buffer is both input and output: the wide-band signal is read from it and replaced by
  // the twisted envelope.
  load_twisted_envelope(narrow, fft.twist(), work);
  for (const std::size_t n : {0u, 512u, 1023u}) {
    EXPECT_EQ(work[2 * n], fft.twist()[2 * n] * 11.0f) << n;
    EXPECT_EQ(work[2 * n + 1], -11.0f * fft.twist()[2 * n + 1]) << n;
  }
  EXPECT_EQ(work[2], 0.0f);
}

TEST(EnvelopeRecoveryTest, EnvelopeSpectrumIsTheConjugateOverNSquared) {
  Floats q{};
  // 1048576 is 1024 squared, so this pair scales to (1, 2) and the conjugate turns it into (1,
  // -2).
  q[0] = 1048576.0f;
  q[1] = 2097152.0f;
  q[2046] = -3.0f;
  q[2047] = -5.0f;
  Floats v;
  v.fill(7.0f);
  store_envelope_spectrum(q, v);
  EXPECT_EQ(v[0], 1.0f);
  EXPECT_EQ(v[1], -2.0f);
  EXPECT_EQ(v[2046], -3.0f / 1048576.0f);
  EXPECT_EQ(v[2047], 5.0f / 1048576.0f);
  // The fill of 7 must be overwritten even where the input is zero.
  EXPECT_EQ(v[2], 0.0f);
}

}  // namespace
}  // namespace wexa::detect
