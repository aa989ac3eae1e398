/*
 * Weighs the power of a line's nine lowest positions against the noise power per position and
 * gives the ratio in dB. The noise comes first from the other positions and, when that ratio is
 * above kFarNoiseRatio, again from two far bands, whose result replaces the first.
 */
#include "detect/snr_estimate.hpp"

#include "detect/float_steps.hpp"

namespace wexa::detect {
namespace {

// Float constants of the estimate, widened exactly.
constexpr double kLowWeight = 1.95f;
constexpr double kWidthPenalty = 8000.0f;
constexpr double kLeakage = 1.3e-5f;
constexpr double kFarBias = 9.0f;
constexpr float kNoRatioDb = -99.9f;

constexpr double kNoisePositions = kBlockPositions - 9;  // all but the nine low positions
constexpr double kFarPositions = 42;

}  // namespace

SnrEstimate estimate_snr(ConstFloatBlock v, float peakbw_hz, float opspeed, float snroffset_db) {
  SnrEstimate s;
  s.ptotal = accumulate_squares(v);
  // Positions -4 ... 4: floats 2040 ... 2047, then 0 ... 9.
  s.plow = accumulate_squares(v.subspan<2040, 8>());
  s.plow = accumulate_squares(v.subspan<0, 10>(), s.plow);
  const double plow = s.plow;
  s.pnoise = to_float((s.ptotal - kLowWeight * plow) / kNoisePositions);
  s.bwfactor = to_float(static_cast<double>(opspeed) * peakbw_hz / 32.0);
  s.snrratio = to_float(plow / s.pnoise - kWidthPenalty * s.bwfactor);

  if (s.snrratio > kFarNoiseRatio) {
    // A strong line leaks into every position; keep only the far ones.
    s.noise = NoiseSource::FarPositions;
    s.pfar = accumulate_squares(v.subspan<964, 42>());
    s.pfar = accumulate_squares(v.subspan<1044, 42>(), s.pfar);
    s.pnoise = to_float((s.pfar - plow * kLeakage * (1.0 + 120.0 * s.bwfactor)) / kFarPositions);
    s.pnoise = to_float(s.pnoise * (5.0 * s.bwfactor + 1.0));
    // At bwfactor 0, flat noise of power p puts 9p into plow, so the quotient is about 9 and the
    // bias brings it to about 0.
    s.snrratio = to_float(plow / s.pnoise - kFarBias);
  }

  if (s.snrratio > 0.0f) {
    s.snrdb = to_float(10.0 * log10_via_ln(s.snrratio) + snroffset_db);
  } else {
    // The logarithm needs a positive ratio. A block of zeros gives 0/0, a NaN that fails these
    // comparisons and ends as -99.9.
    s.snrdb = s.pnoise < 0.0f ? 0.0f : kNoRatioDb;
  }
  return s;
}

}  // namespace wexa::detect
