/*
 * Turns the working arrays of an examined peak into the numbers the page plots. capture_strip
 * measures the power around the peak, capture_envelope rebuilds the envelope with two transforms,
 * and capture_lag_scores correlates a single template and converts its lags to dB. The three do
 * not call one another, but capture_envelope overwrites the engine's work buffer and its scratch
 * block, so whatever they held must be used before. Values that are not finite become zero or the
 * floor.
 */
#include "page/picture_capture.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "detect/float_steps.hpp"

namespace wexa::page {
namespace {

// The loops run to this count while the result arrays are sized by kEnvelopeSamples and kLags, so
// those must stay equal to it and to twice it.
constexpr int kPositions = detect::FftEngine::kN;
constexpr int kPeakRecord = kPositions / 2;  // the peak's own record in the block

// The negated comparisons catch NaN as well as zero and negative values. A ratio of 100 gives 20
// dB; 0.01 would give -20 and is raised to the floor of -10.
float decibels_over(double power, double reference) {
  if (!(power > 0.0) || !(reference > 0.0)) return kFloorDb;
  const double db = 10.0 * std::log10(power / reference);
  return static_cast<float>(std::max(db, static_cast<double>(kFloorDb)));
}

}  // namespace

PeakStrip capture_strip(detect::ConstFloatBlock block, double peakfreq_hz, double df_hz,
                        bool detected) {
  PeakStrip strip;
  strip.peakfreq_hz = peakfreq_hz;
  strip.df_hz = df_hz;
  strip.detected = detected;
  std::array<double, kStripBins> power{};
  for (int k = 0; k < kStripBins; ++k) {
    // Records are pairs of re and im, hence the factor 2: k = 0 reads record 312, k = 200 the
    // peak's own record 512.
    const auto at = static_cast<std::size_t>(2 * (kPeakRecord - kStripHalfBins + k));
    const double re = block[at];
    const double im = block[at + 1];
    const double p = re * re + im * im;
    // Damaged records must not reach the sort: it needs an ordering.
    power[static_cast<std::size_t>(k)] = std::isfinite(p) ? p : 0.0;
  }
  // nth_element reorders its input, so it works on a copy and `power` keeps its bin order. Of 401
  // values, index 200 is the middle one. A median of zero puts the whole strip on the floor.
  std::array<double, kStripBins> sorted = power;
  std::nth_element(sorted.begin(), sorted.begin() + kStripHalfBins, sorted.end());
  const double median = sorted[kStripHalfBins];
  for (std::size_t k = 0; k < power.size(); ++k) {
    strip.power_db[k] = decibels_over(power[k], median);
  }
  return strip;
}

std::array<float, kEnvelopeSamples> capture_envelope(detect::ConstFloatBlock block,
                                                     detect::Band band, detect::FftEngine& fft,
                                                     detect::FloatBlock scratch) {
  detect::load_narrow_band(block, band, detect::band_gain(block, band), fft.work());
  fft.transform();
  // The engine has one work buffer, so the narrow band must be saved before the wide band is
  // loaded over it.
  std::copy(fft.work().begin(), fft.work().end(), scratch.begin());
  detect::load_wide_band(block, fft.work());
  fft.transform();

  // Position m of the twice transformed band lies at starttime + (1024 - m) samples.
  std::array<float, kEnvelopeSamples> envelope{};
  double sum_squares = 0.0;
  for (int k = 0; k < kPositions; ++k) {
    // Time runs against position: k = 1 reads position 1023 and k = 1023 position 1. The modulo
    // sends k = 0 to position 0 instead of one past the end.
    const auto n = static_cast<std::size_t>(2 * ((kPositions - k) % kPositions));
    const double bre = scratch[n];
    const double bim = scratch[n + 1];
    const float e = detect::to_float(bre * fft.work()[n] + bim * fft.work()[n + 1]);
    const float kept = std::isfinite(e) ? e : 0.0f;
    envelope[static_cast<std::size_t>(k)] = kept;
    sum_squares += static_cast<double>(kept) * kept;
  }
  const double rms = std::sqrt(sum_squares / kPositions);
  // A silent envelope has rms 0 and stays all zero instead of being divided by it.
  if (rms > 0.0 && std::isfinite(rms)) {
    for (float& e : envelope) e = static_cast<float>(e / rms);
  }
  return envelope;
}

LagScores capture_lag_scores(const detect::TemplateBank& templates, std::size_t entry,
                             detect::ConstFloatBlock envelope_spectrum,
                             const detect::FftEngine& fft, detect::LaneScratch& scratch) {
  LagScores scores;
  scores.db.fill(kFloorDb);
  // An entry outside the bank yields a flat picture at the floor with best lag 0.
  if (entry >= templates.size()) return scores;
  const auto lanes_per_batch = static_cast<std::size_t>(detect::lanes::kLanes);
  detect::correlate_lanes(templates.batch(entry / lanes_per_batch), envelope_spectrum, fft,
                          scratch);
  // Templates are correlated a batch at a time. With eight lanes, for example, entry 19 would be
  // lane 3 of batch 2.
  const int lane = static_cast<int>(entry % lanes_per_batch);

  // The lag array as the examination scans it: Im then Re of R(n) conj Z(n).
  const auto rotation = fft.rotation();
  std::array<float, kLags> a{};
  float total = 0.0f;
  for (int n = 0; n < kPositions; ++n) {
    const float zre = scratch.work[detect::lane_index(n, lane)];
    const float zim = scratch.work[detect::lane_index(n, lane) + detect::lanes::kLanes];
    const float rre = rotation[static_cast<std::size_t>(2 * n)];
    const float rim = rotation[static_cast<std::size_t>(2 * n + 1)];
    a[static_cast<std::size_t>(n)] = rim * zre - rre * zim;
    a[static_cast<std::size_t>(kPositions + n)] = rre * zre + rim * zim;
  }
  float top = 0.0f;
  int top_position = kPositions;
  for (int k = 0; k < kLags; ++k) {
    const float value = a[static_cast<std::size_t>(k)];
    total = total + value * value;
    // The strict comparison keeps the first of equal maxima; without a positive value the lag
    // stays 0.
    if (value > top) {
      top = value;
      top_position = k;
    }
  }
  scores.best_lag = top_position - kPositions;
  // The divisor is 1024 although 2048 lags are summed. A single non-zero lag thus scores 10
  // log10(1024), about 30.1 dB, the upper limit.
  const float mean_square = total / 1024.0f;
  for (std::size_t k = 0; k < a.size(); ++k) {
    // Squaring would hide the sign, so negative lags are left at the floor here.
    if (!(a[k] > 0.0f) || !(mean_square > 0.0f)) continue;
    const float top_squared = a[k] * a[k];
    const double db = 10.0 * detect::log10_via_ln(static_cast<double>(top_squared) / mean_square);
    if (std::isfinite(db))
      scores.db[k] = static_cast<float>(std::max(db, static_cast<double>(kFloorDb)));
  }
  return scores;
}

}  // namespace wexa::page
