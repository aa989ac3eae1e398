/*
 * Fills and reads the FFT buffer around three transforms that the caller runs. The transformed
 * narrow band has to be copied out before load_wide_band refills work; load_twisted_envelope then
 * combines both, and store_envelope_spectrum takes the third result. clamp_band comes first,
 * because the band's limits index the block.
 */
#include "detect/envelope_recovery.hpp"

#include <algorithm>
#include <cmath>

#include "detect/float_steps.hpp"

namespace wexa::detect {
namespace {

constexpr int kPeakFloat = kBlockFloats / 2;  // float index of the peak record's real part

}  // namespace

Band clamp_band(std::int16_t peaklo, std::int16_t peakhi) {
  return {std::clamp<int>(peaklo, -512, 0), std::clamp<int>(peakhi, 0, 511)};
}

float band_gain(ConstFloatBlock block, Band band) {
  const auto floats = static_cast<std::size_t>(2 * (band.hi - band.lo) + 2);
  // Two floats per record, both ends included: lo = -2, hi = 3 gives 12 floats from float 1020.
  const float energy = accumulate_squares(block.subspan(kPeakFloat + 2 * band.lo, floats));
  return to_float(1.0 / std::sqrt(static_cast<double>(energy)));
}

void load_narrow_band(ConstFloatBlock block, Band band, float bandgain, FloatBlock work) {
  std::fill(work.begin(), work.end(), 0.0f);
  const double gain = bandgain;
  for (int k = 2 * band.lo; k <= 2 * band.hi + 1; ++k) {
    // The mask wraps negative offsets to the back: k = -4 lands at float 2044, position 1022.
    work[static_cast<std::size_t>(k & (kBlockFloats - 1))] = to_float(gain * block[kPeakFloat + k]);
  }
}

void load_wide_band(ConstFloatBlock block, FloatBlock work) {
  // Offsets 0 ... 511 go to the front, -512 ... -1 to the back.
  std::copy(block.begin() + kPeakFloat, block.end(), work.begin());
  std::copy(block.begin(), block.begin() + kPeakFloat, work.begin() + kPeakFloat);
}

void load_twisted_envelope(ConstFloatBlock narrow_spectrum, ConstFloatBlock twist,
                           FloatBlock work) {
  for (std::size_t n = 0; n < kBlockFloats; n += 2) {
    const double bre = narrow_spectrum[n];
    const double bim = narrow_spectrum[n + 1];
    const double envelope = to_float(bre * work[n] + bim * work[n + 1]);
    work[n] = to_float(twist[n] * envelope);
    work[n + 1] = to_float(-envelope * twist[n + 1]);
  }
}

void store_envelope_spectrum(ConstFloatBlock q, FloatBlock v) {
  constexpr double kScale = 1.0 / kBlockPositions / kBlockPositions;  // 1 / N^2, exactly 2^-20
  // As e is real, conjugating the forward transform of e conj C gives the inverse transform of e
  // C.
  for (std::size_t n = 0; n < kBlockFloats; n += 2) {
    v[n] = to_float(kScale * q[n]);
    v[n + 1] = to_float(-q[n + 1] * kScale);
  }
}

}  // namespace wexa::detect
