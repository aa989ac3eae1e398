#include "detect/sensitive_statistic.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <numbers>

namespace wexa::detect {
namespace {

constexpr std::size_t kN = SensitiveTemplates::kSeries;
constexpr std::size_t kPadded = SensitiveTemplates::kPadded;
constexpr std::size_t kHalfLags = SensitiveTemplates::kHalfLags;
constexpr int kCentre = FftEngine::kN / 2;
constexpr int kChips = calls::PatternTable::kChipsPerEntry;
// Frequency hypotheses around the candidate, in bins.
constexpr std::array kHypothesesBins{-0.5, -0.25, 0.0, 0.25, 0.5};
// The slowest components removed from the in-phase series: bins -4 ... 4.
constexpr std::size_t kSlowBins = 4;
// A lag counts when this share of the template energy lies inside the series.
constexpr double kMinCoverage = 0.5;

std::complex<double> record(ConstFloatBlock block, std::size_t index) {
  return {block[2 * index], block[2 * index + 1]};
}

// [half samples] position of half lag h in the 4N array.
std::size_t half_lag_position(long h) {
  return static_cast<std::size_t>((h + static_cast<long>(kHalfLags)) %
                                  static_cast<long>(kHalfLags));
}

}  // namespace

double clip_other_lines(FloatBlock block) {
  std::array<double, kN> power{};
  for (std::size_t i = 0; i < kN; ++i) power[i] = std::norm(record(block, i));
  std::array<double, kN> sorted = power;
  std::nth_element(sorted.begin(), sorted.begin() + kN / 2, sorted.end());
  const double upper = sorted[kN / 2];
  const double lower = *std::max_element(sorted.begin(), sorted.begin() + kN / 2);
  const double noise = 0.5 * (lower + upper) / std::numbers::ln2;
  // Without a noise floor (an all-zero block, say) nothing is clipped.
  if (!(noise > 0.0) || !std::isfinite(noise)) return noise;
  const double ceiling = kClipLevel * noise;
  for (std::size_t i = 0; i < kN; ++i) {
    if (std::abs(static_cast<int>(i) - kCentre) <= kClipGuardBins) continue;
    if (power[i] > ceiling) {
      const double scale = std::sqrt(ceiling / power[i]);
      block[2 * i] = static_cast<float>(block[2 * i] * scale);
      block[2 * i + 1] = static_cast<float>(block[2 * i + 1] * scale);
    }
  }
  return noise;
}

std::vector<double> sensitive_template(const calls::PatternTable& patterns, std::size_t entry,
                                       SampleTiming timing) {
  std::vector<double> t(kN, 0.0);
  const double samples_per_chip =
      static_cast<double>(timing.chiptime_s) / static_cast<double>(timing.sampletime_s);
  if (!(samples_per_chip > 0.0) || !std::isfinite(samples_per_chip)) return t;
  for (std::size_t m = 0; m < kN; ++m) {
    const double chip = std::floor((static_cast<double>(m) + 0.5) / samples_per_chip);
    if (chip >= kChips) break;
    t[m] = patterns.chip(entry, static_cast<int>(chip)) == '1' ? 0.5 : -0.5;
  }
  return t;
}

SensitiveTemplates::SensitiveTemplates(const calls::PatternTable& patterns, std::size_t entries,
                                       SampleTiming timing)
    : entries_(std::min(entries, patterns.size())) {
  entries = entries_;
  pair_re_.assign(pairs() * kPadded, 0.0f);
  pair_im_.assign(pairs() * kPadded, 0.0f);
  lag_scale_.assign(entries * kHalfLags, 0.0);
  lag_ranges_.assign(entries, LagRange{});

  const SplitFft fft(kPadded);
  std::vector<float> re(kPadded);
  std::vector<float> im(kPadded);
  for (std::size_t entry = 0; entry < entries; ++entry) {
    const std::vector<double> t = sensitive_template(patterns, entry, timing);
    std::fill(re.begin(), re.end(), 0.0f);
    std::fill(im.begin(), im.end(), 0.0f);
    std::transform(t.begin(), t.end(), re.begin(), [](double v) { return static_cast<float>(v); });
    fft.forward(re.data(), im.data());
    // conj T_a goes to the real part, i conj T_b = (Im T_b, Re T_b) on top.
    float* pr = pair_re_.data() + (entry / 2) * kPadded;
    float* pi = pair_im_.data() + (entry / 2) * kPadded;
    for (std::size_t f = 0; f < kPadded; ++f) {
      if (entry % 2 == 0) {
        pr[f] += re[f];
        pi[f] -= im[f];
      } else {
        pr[f] += im[f];
        pi[f] += re[f];
      }
    }

    // Energy inside the series at integer lag l: template samples
    // max(0, -l) ... min(N, N - l) - 1.
    std::vector<double> prefix(kN + 1, 0.0);
    for (std::size_t i = 0; i < kN; ++i) prefix[i + 1] = prefix[i] + t[i] * t[i];
    const double full = prefix[kN];
    if (!(full > 0.0)) continue;
    const auto inside = [&](long lag) {
      const long n = static_cast<long>(kN);
      if (lag <= -n || lag >= n) return 0.0;
      return prefix[static_cast<std::size_t>(std::min(n, n - lag))] -
             prefix[static_cast<std::size_t>(std::max(0L, -lag))];
    };
    // The energy falls off on both sides of lag 0, so the lags kept are one run.
    double* scale = lag_scale_.data() + entry * kHalfLags + kPadded;
    LagRange& range = lag_ranges_[entry];
    const long last = static_cast<long>(kPadded) - 1;
    for (long h = -last; h <= last; ++h) {
      const double energy =
          h % 2 == 0 ? inside(h / 2) : 0.5 * (inside((h - 1) / 2) + inside((h + 1) / 2));
      if (energy < kMinCoverage * full) continue;
      scale[h] = 1.0 / std::sqrt(energy);
      if (range.last < range.first) range.first = h;
      range.last = h;
    }
  }
}

SensitiveCorrelator::SensitiveCorrelator()
    : padded_fft_(kPadded),
      half_lag_fft_(kHalfLags),
      u_re_(kN),
      u_im_(kN),
      e_re_(kPadded),
      e_im_(kPadded),
      z_re_(kHalfLags),
      z_im_(kHalfLags),
      slow_free_(kN),
      v_(kN),
      slow_waves_((kSlowBins + 1) * kN) {
  for (std::size_t k = 0; k <= kSlowBins; ++k) {
    for (std::size_t m = 0; m < kN; ++m) {
      slow_waves_[k * kN + m] =
          std::polar(1.0, 2.0 * std::numbers::pi * static_cast<double>(k * m % kN) / kN);
    }
  }
}

SensitiveMatch SensitiveCorrelator::best_match(ConstFloatBlock clipped, double offset_bins,
                                               const SensitiveTemplates& templates,
                                               FftEngine& fft) {
  // The engine's forward transform of the records at j mod N, read at -m.
  load_wide_band(clipped, fft.work());
  fft.transform();
  const auto work = fft.work();
  for (std::size_t m = 0; m < kN; ++m) {
    const std::size_t at = (kN - m) % kN;
    u_re_[m] = work[2 * at];
    u_im_[m] = work[2 * at + 1];
  }
  SensitiveMatch best;
  best.z = -std::numeric_limits<double>::infinity();
  for (const double step : kHypothesesBins) {
    const double delta = offset_bins + step;
    in_phase_series(delta);
    if (!(sigma2_ > 0.0) || !std::isfinite(sigma2_)) continue;
    match_calls(templates, delta, best);
  }
  return best;
}

void SensitiveCorrelator::in_phase_series(double delta_bins) {
  // v = u e^(-2 pi i delta m / N), turned so that its mean lies on the real axis.
  std::complex<double> mean_sum = 0.0;
  for (std::size_t m = 0; m < kN; ++m) {
    const double angle = -2.0 * std::numbers::pi * delta_bins * static_cast<double>(m) / kN;
    v_[m] = std::complex<double>(u_re_[m], u_im_[m]) * std::polar(1.0, angle);
    mean_sum += v_[m];
  }
  const double size = std::abs(mean_sum);
  const std::complex<double> turn =
      size > 0.0 && std::isfinite(size) ? std::conj(mean_sum) / size : 1.0;
  double quadrature = 0.0;
  for (std::size_t m = 0; m < kN; ++m) {
    const std::complex<double> w = v_[m] * turn;
    slow_free_[m] = w.real();
    quadrature += w.imag() * w.imag();
  }
  sigma2_ = quadrature / kN;

  // Slow fading and the carrier's own level are no keying: bins -4 ... 4 go.
  std::array<std::complex<double>, kSlowBins + 1> slow{};
  for (std::size_t k = 0; k <= kSlowBins; ++k) {
    const std::complex<double>* wave = slow_waves_.data() + k * kN;
    for (std::size_t m = 0; m < kN; ++m) slow[k] += slow_free_[m] * std::conj(wave[m]);
  }
  for (std::size_t m = 0; m < kN; ++m) {
    double sum = slow[0].real();
    for (std::size_t k = 1; k <= kSlowBins; ++k) {
      sum += 2.0 * (slow[k] * slow_waves_[k * kN + m]).real();
    }
    e_re_[m] = static_cast<float>(slow_free_[m] - sum / kN);
  }
  std::fill(e_re_.begin() + kN, e_re_.end(), 0.0f);
  std::fill(e_im_.begin(), e_im_.end(), 0.0f);
  padded_fft_.forward(e_re_.data(), e_im_.data());
}

void SensitiveCorrelator::match_calls(const SensitiveTemplates& templates, double delta_bins,
                                      SensitiveMatch& best) {
  const double norm = 1.0 / (static_cast<double>(kPadded) * std::sqrt(sigma2_));
  const std::vector<std::size_t>& reversal = half_lag_fft_.reversal();
  for (std::size_t pair = 0; pair < templates.pairs(); ++pair) {
    const float* wr = templates.pair_re(pair);
    const float* wi = templates.pair_im(pair);
    // The 2N product into the 4N array, straight to the transform's
    // bit-reversed places: frequencies 0 ... N-1 stay, N+1 ... 2N-1 move up by
    // 2N, the Nyquist bin is split in two; between them the array is zero.
    std::fill(z_re_.begin(), z_re_.end(), 0.0f);
    std::fill(z_im_.begin(), z_im_.end(), 0.0f);
    const auto product = [&](std::size_t from, std::size_t to, std::size_t at, float gain) {
      for (std::size_t f = from; f < to; ++f) {
        const std::size_t place = reversal[f + at];
        z_re_[place] = gain * (e_re_[f] * wr[f] - e_im_[f] * wi[f]);
        z_im_[place] = gain * (e_re_[f] * wi[f] + e_im_[f] * wr[f]);
      }
    };
    product(0, kN, 0, 1.0f);
    product(kN, kN + 1, 0, 0.5f);
    product(kN, kN + 1, kPadded, 0.5f);
    product(kN + 1, kPadded, kPadded, 1.0f);
    half_lag_fft_.inverse_of_reversed(z_re_.data(), z_im_.data());
    for (std::size_t lane = 0; lane < 2; ++lane) {
      const std::size_t call = 2 * pair + lane;
      if (call >= templates.size()) break;
      const float* correlation = lane == 0 ? z_re_.data() : z_im_.data();
      const double* scale = templates.lag_scale(call) + kPadded;
      const SensitiveTemplates::LagRange range = templates.lags(call);
      for (long h = range.first; h <= range.last; ++h) {
        const double z = correlation[half_lag_position(h)] * scale[h] * norm;
        if (z > best.z) best = {z, delta_bins, call, 0.5 * static_cast<double>(h), true};
      }
    }
  }
}

}  // namespace wexa::detect
