#include "detect/sensitive_statistic.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

using F4 = float __attribute__((vector_size(16)));

F4 load4(const float* p) {
  F4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// rev(4g) in the 4N transform's bit-reversed order, for g < N.
constexpr std::array<std::uint16_t, kN> make_quad_frequencies() {
  std::array<std::uint16_t, kN> frequencies{};
  std::size_t bits = 0;
  while ((std::size_t{1} << bits) < kN) ++bits;
  for (std::size_t g = 0; g < kN; ++g) {
    std::size_t reversed = 0;
    for (std::size_t b = 0; b < bits; ++b) reversed |= ((g >> b) & 1u) << (bits - 1 - b);
    frequencies[g] = static_cast<std::uint16_t>(reversed);
  }
  return frequencies;
}
constexpr std::array<std::uint16_t, kN> kQuadFrequencies = make_quad_frequencies();

// A 2N-point spectrum in the order of SensitiveTemplates::pair_quads.
void quad_order(const float* re, const float* im, float* quads) {
  for (std::size_t g = 0; g < kN; ++g) {
    const std::size_t j = kQuadFrequencies[g];
    quads[g] = re[j];
    quads[kN + g] = im[j];
    quads[2 * kN + g] = re[j + kN];
    quads[3 * kN + g] = im[j + kN];
  }
}

// Lane l of rows[p] to to[4 l + p]: four groups of four side by side back
// to their places.
void store_transposed(const F4 (&rows)[4], float* to) {
#if defined(__SSE2__)
  __m128 r0 = rows[0], r1 = rows[1], r2 = rows[2], r3 = rows[3];
  _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
  _mm_storeu_ps(to, r0);
  _mm_storeu_ps(to + 4, r1);
  _mm_storeu_ps(to + 8, r2);
  _mm_storeu_ps(to + 12, r3);
#else
  for (std::size_t lane = 0; lane < 4; ++lane) {
    for (std::size_t place = 0; place < 4; ++place) to[4 * lane + place] = rows[place][lane];
  }
#endif
}

// The product of the in-phase spectrum with a pair's templates put into the
// 4N array as the inverse transform wants it, and its first two stages done:
// frequencies 0 ... N-1 stay, N+1 ... 2N-1 move up by 2N, the Nyquist bin is
// split in two, and between them the array is zero. re and im swapped, as
// the inverse transform takes them.
void products_through_first_stages(const float* e, const float* w, float* z_re, float* z_im) {
  const float* e_lo_re = e;
  const float* e_lo_im = e + kN;
  const float* e_hi_re = e + 2 * kN;
  const float* e_hi_im = e + 3 * kN;
  const float* w_lo_re = w;
  const float* w_lo_im = w + kN;
  const float* w_hi_re = w + 2 * kN;
  const float* w_hi_im = w + 3 * kN;
  const F4 zero{0.0f, 0.0f, 0.0f, 0.0f};
  // Group g holds natural places j, j + 2N, j + N, j + 3N: for g > 0 only
  // S(j) and S(j + N) (at j + 3N) are not zero.
  for (std::size_t g = 0; g < kN; g += 4) {
    const F4 elr = load4(e_lo_re + g), eli = load4(e_lo_im + g);
    const F4 ehr = load4(e_hi_re + g), ehi = load4(e_hi_im + g);
    const F4 wlr = load4(w_lo_re + g), wli = load4(w_lo_im + g);
    const F4 whr = load4(w_hi_re + g), whi = load4(w_hi_im + g);
    F4 re[4] = {elr * wli + eli * wlr, zero, zero, ehr * whi + ehi * whr};
    F4 im[4] = {elr * wlr - eli * wli, zero, zero, ehr * whr - ehi * whi};
    first_two_stages(re, im);
    store_transposed(re, z_im + 4 * g);
    store_transposed(im, z_re + 4 * g);
  }
  // Group 0: S(0), zero, S(N) / 2, S(N) / 2.
  const float nyquist_re = 0.5f * (e_hi_re[0] * w_hi_re[0] - e_hi_im[0] * w_hi_im[0]);
  const float nyquist_im = 0.5f * (e_hi_re[0] * w_hi_im[0] + e_hi_im[0] * w_hi_re[0]);
  float re[4] = {1.0f * (e_lo_re[0] * w_lo_im[0] + e_lo_im[0] * w_lo_re[0]), 0.0f, nyquist_im,
                 nyquist_im};
  float im[4] = {1.0f * (e_lo_re[0] * w_lo_re[0] - e_lo_im[0] * w_lo_im[0]), 0.0f, nyquist_re,
                 nyquist_re};
  first_two_stages(re, im);
  for (std::size_t place = 0; place < 4; ++place) {
    z_im[place] = re[place];
    z_re[place] = im[place];
  }
}

// The largest of c[i] scale[i] norm over i < count (products in that
// order), NaN never; -infinity when there is none. The largest of a set is
// the same whatever order it is taken in, so it runs in independent lanes.
double largest_z(const float* c, const double* scale, std::size_t count, double norm) {
  double highest = -std::numeric_limits<double>::infinity();
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128d norms = _mm_set1_pd(norm);
  __m128d t0 = _mm_set1_pd(highest), t1 = t0, t2 = t0, t3 = t0;
  for (; i + 8 <= count; i += 8) {
    const __m128 c0 = _mm_loadu_ps(c + i);
    const __m128 c1 = _mm_loadu_ps(c + i + 4);
    // maxpd(z, t) is z > t ? z : t: a NaN z keeps t.
    t0 = _mm_max_pd(_mm_mul_pd(_mm_mul_pd(_mm_cvtps_pd(c0), _mm_loadu_pd(scale + i)), norms), t0);
    t1 = _mm_max_pd(
        _mm_mul_pd(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(c0, c0)), _mm_loadu_pd(scale + i + 2)),
                   norms),
        t1);
    t2 = _mm_max_pd(_mm_mul_pd(_mm_mul_pd(_mm_cvtps_pd(c1), _mm_loadu_pd(scale + i + 4)), norms),
                    t2);
    t3 = _mm_max_pd(
        _mm_mul_pd(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(c1, c1)), _mm_loadu_pd(scale + i + 6)),
                   norms),
        t3);
  }
  for (const __m128d t : {t0, t1, t2, t3}) {
    double lanes[2];
    _mm_storeu_pd(lanes, t);
    for (const double lane : lanes) {
      if (lane > highest) highest = lane;
    }
  }
#endif
  for (; i < count; ++i) {
    const double z = static_cast<double>(c[i]) * scale[i] * norm;
    if (z > highest) highest = z;
  }
  return highest;
}

// The largest z of one call over half lags first ... last (of its
// correlation, negative lags at the top of the 4N array) into `best`: the
// first of equal values wins, NaN never.
void best_lag(const float* correlation, const double* scale, long first, long last, double norm,
              double delta_bins, std::size_t call, SensitiveMatch& best) {
  const auto z_at = [&](long h) {
    const std::size_t at = static_cast<std::size_t>(h < 0 ? h + static_cast<long>(kHalfLags) : h);
    return static_cast<double>(correlation[at]) * scale[h] * norm;
  };
  // The largest value first, over the runs below 0 and from 0.
  const long below_end = std::min(last + 1, 0L);
  const long above_start = std::max(first, 0L);
  double highest = -std::numeric_limits<double>::infinity();
  if (first < below_end) {
    highest = largest_z(correlation + (first + static_cast<long>(kHalfLags)), scale + first,
                        static_cast<std::size_t>(below_end - first), norm);
  }
  if (above_start <= last) {
    const double above = largest_z(correlation + above_start, scale + above_start,
                                   static_cast<std::size_t>(last + 1 - above_start), norm);
    if (above > highest) highest = above;
  }
  if (!(highest > best.z)) return;
  for (long h = first; h <= last; ++h) {
    const double z = z_at(h);
    if (z == highest) {
      best = {z, delta_bins, call, 0.5 * static_cast<double>(h), true};
      return;
    }
  }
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
  std::vector<float> pair_re(pairs() * kPadded, 0.0f);
  std::vector<float> pair_im(pairs() * kPadded, 0.0f);
  pair_quads_.assign(pairs() * 2 * kPadded, 0.0f);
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
    float* pr = pair_re.data() + (entry / 2) * kPadded;
    float* pi = pair_im.data() + (entry / 2) * kPadded;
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
  for (std::size_t pair = 0; pair < pairs(); ++pair) {
    quad_order(pair_re.data() + pair * kPadded, pair_im.data() + pair * kPadded,
               pair_quads_.data() + pair * 2 * kPadded);
  }
}

SensitiveCorrelator::SensitiveCorrelator()
    : padded_fft_(kPadded),
      half_lag_fft_(kHalfLags),
      u_re_(kN),
      u_im_(kN),
      e_re_(kPadded),
      e_im_(kPadded),
      e_quads_(2 * kPadded),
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
  quad_order(e_re_.data(), e_im_.data(), e_quads_.data());
}

void SensitiveCorrelator::match_calls(const SensitiveTemplates& templates, double delta_bins,
                                      SensitiveMatch& best) {
  const double norm = 1.0 / (static_cast<double>(kPadded) * std::sqrt(sigma2_));
  for (std::size_t pair = 0; pair < templates.pairs(); ++pair) {
    products_through_first_stages(e_quads_.data(), templates.pair_quads(pair), z_re_.data(),
                                  z_im_.data());
    half_lag_fft_.inverse_after_first_two(z_re_.data(), z_im_.data());
    for (std::size_t lane = 0; lane < 2; ++lane) {
      const std::size_t call = 2 * pair + lane;
      if (call >= templates.size()) break;
      const SensitiveTemplates::LagRange range = templates.lags(call);
      best_lag(lane == 0 ? z_re_.data() : z_im_.data(), templates.lag_scale(call) + kPadded,
               range.first, range.last, norm, delta_bins, call, best);
    }
  }
}

}  // namespace wexa::detect
