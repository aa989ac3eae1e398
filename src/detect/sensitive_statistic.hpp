#pragma once
// The sensitive search's statistic for one candidate line: a coherent
// in-phase series from the 1024 records around it, matched against every
// call's on/off template at half-sample lags, normalised by the noise of the
// quadrature series so that under noise alone each value is close to N(0, 1).
//
//   block [2048 floats]  records k-512 ... k+511 (re, im), the candidate at 512
//   u(m) = sum_j b(j) e^(+2 pi i j m / 1024): the line at starttime + m sampletime
//   v(m) = u(m) e^(-2 pi i delta m / 1024) for five frequency hypotheses delta
//   e, q = in-phase and quadrature of v against its mean phase; the slowest
//          nine components of e removed
//   z(l) = sum_m e(m) t(m - l) / sqrt(mean(q^2) E_t(l)), l in half samples,
//          where at least half the template energy lies inside the series
#include <complex>
#include <cstddef>
#include <vector>

#include "calls/pattern_table.hpp"
#include "detect/correlation_template.hpp"
#include "detect/envelope_recovery.hpp"
#include "detect/fft_engine.hpp"
#include "detect/sensitive_fft.hpp"

namespace wexa::detect {

// Records more than this many bins from the centre are clipped.
inline constexpr int kClipGuardBins = 3;
// [noise powers] the level they are clipped to.
inline constexpr double kClipLevel = 12.0;

// Scales every record of `block` more than kClipGuardBins from the centre
// whose power exceeds kClipLevel noise powers down to that power, keeping its
// phase; the noise power is the median power / ln 2. Returns the noise power.
double clip_other_lines(FloatBlock block);

// The templates of the first `entries` calls as 2048-point spectra (two calls
// to one complex array, since the correlations are real), with the lags at
// which each keeps at least half its energy inside the series.
class SensitiveTemplates {
 public:
  static constexpr std::size_t kSeries = FftEngine::kN;  // N
  static constexpr std::size_t kPadded = 2 * kSeries;    // linear correlation
  static constexpr std::size_t kHalfLags = 4 * kSeries;  // half-sample lags

  SensitiveTemplates() = default;  // no templates
  // Built once at start-up: they depend on neither the candidate nor the file.
  SensitiveTemplates(const calls::PatternTable& patterns, std::size_t entries, SampleTiming timing);

  std::size_t size() const { return entries_; }
  std::size_t pairs() const { return (entries_ + 1) / 2; }
  // conj T_a + i conj T_b for the pair's calls 2p, 2p + 1 (zero for a missing
  // one), 2N frequencies in the order the 4N-point inverse transform of the
  // correlation reads them: group g of four places in bit-reversed order
  // holds the frequencies j = rev(4g) < N and j + N, as
  //   [Re S(j), g < N] [Im S(j)] [Re S(j + N)] [Im S(j + N)]   (4N floats)
  const float* pair_quads(std::size_t pair) const {
    return pair_quads_.data() + pair * kPadded * 2;
  }

  // The half lags h (lag h / 2 samples) at which call `call` keeps at least
  // half its energy inside the series: first ... last, a run around 0.
  struct LagRange {
    long first = 0;
    long last = -1;  // empty when last < first
  };
  LagRange lags(std::size_t call) const { return lag_ranges_[call]; }
  // 1 / sqrt(E_t) at half lag h, stored at h + 2N.
  const double* lag_scale(std::size_t call) const { return lag_scale_.data() + call * kHalfLags; }

 private:
  std::vector<float> pair_quads_;
  std::vector<LagRange> lag_ranges_;
  std::vector<double> lag_scale_;
  std::size_t entries_ = 0;
};

// The template of call `entry`: t(m) = chip(floor((m + 0.5) / R)) - 0.5 for
// chips 0 ... 239, 0 after them; R = chiptime / sampletime.
std::vector<double> sensitive_template(const calls::PatternTable& patterns, std::size_t entry,
                                       SampleTiming timing);

struct SensitiveMatch {
  double z = 0.0;            // the largest z over hypotheses, calls and lags
  double delta_bins = 0.0;   // its frequency hypothesis, from the candidate bin
  std::size_t call = 0;      // its call table index
  double lag_samples = 0.0;  // its lag, in envelope samples (halves allowed)
  bool found = false;        // false without calls or without signal
};

// Scratch of the statistic; one per thread.
class SensitiveCorrelator {
 public:
  SensitiveCorrelator();

  // `clipped` the candidate's block after clip_other_lines; `offset_bins` 0 or
  // 0.5, where the hypotheses are centred. Uses the engine's work buffer.
  SensitiveMatch best_match(ConstFloatBlock clipped, double offset_bins,
                            const SensitiveTemplates& templates, FftEngine& fft);

 private:
  void in_phase_series(double delta_bins);  // u -> e_, sets sigma2_
  void match_calls(const SensitiveTemplates& templates, double delta_bins, SensitiveMatch& best);

  SplitFft padded_fft_;
  SplitFft half_lag_fft_;
  std::vector<double> u_re_, u_im_;      // N
  std::vector<float> e_re_, e_im_;       // 2N: the in-phase series, then its spectrum
  std::vector<float> e_quads_;           // 4N: that spectrum in the templates' order
  std::vector<float> z_re_, z_im_;       // 4N
  std::vector<double> slow_free_;        // N: the in-phase series before its slow part goes
  std::vector<std::complex<double>> v_;  // N: the series turned to one hypothesis
  std::vector<std::complex<double>> slow_waves_;  // e^(2 pi i k m / N), k = 0 ... 4
  double sigma2_ = 0.0;
};

}  // namespace wexa::detect
