/*
 * Scores calls by correlating their on/off templates with an envelope at 2048 lags, using FFTs.
 * The template bank lays out and transforms each template once, through the engine's work buffer.
 * For each envelope spectrum, correlate_lanes then multiplies four templates at a time, transforms
 * the products in the caller's scratch and lets best_lags pick the peaks. Both stages rely on one
 * layout: the real parts of all lanes at a position, then their imaginary parts.
 */
#include "detect/correlation_template.hpp"

#include <cmath>
#include <limits>

#include "detect/float_steps.hpp"

namespace wexa::detect {
namespace {

using lanes::F4;
using lanes::I4;
using lanes::kLanes;

constexpr int kChips = calls::PatternTable::kChipsPerEntry;
constexpr int kPositions = FftEngine::kN;

LagMatch score(float total, float top, int top_position) {
  LagMatch match;
  match.lag = top_position - kPositions;
  // The scan starts top at 0 and only raises it, so 0 means no lag was positive. Leaving here
  // avoids 0 / 0 for an all-zero lane; the lag is then 0.
  if (top == 0.0f) {
    match.score_db = -std::numeric_limits<float>::infinity();
    return match;
  }
  const float top_squared = top * top;
  const float mean_square = total / static_cast<float>(kPositions);
  // A top of 2 over a mean square of 1 gives 10 log10 4, about 6.02 dB.
  match.score_db = to_float(10.0 * log10_via_ln(static_cast<double>(top_squared) / mean_square));
  return match;
}

}  // namespace

SampleTiming sample_timing(float opspeed, float df_hz) {
  return {to_float(static_cast<double>(0.256f) * opspeed), to_float(1.0 / df_hz / kPositions)};
}

int chip_index(int sample, SampleTiming timing) {
  const double chip =
      std::nearbyint(static_cast<double>(sample) * timing.sampletime_s / timing.chiptime_s);
  // Odd settings (opspeed 0 or negative) give no usable index rather than a wild one.
  if (!(chip >= 0.0 && chip < kChips)) return kNoChip;
  // The range test must precede this cast, since converting NaN or an out-of-range double to int
  // is undefined. Its negated form also catches NaN, such as 0 / 0 for sample 0 at opspeed 0.
  return static_cast<int>(chip);
}

void load_twisted_template(const calls::PatternTable& patterns, std::size_t entry,
                           SampleTiming timing, ConstFloatBlock twist, FloatBlock work) {
  for (int i = 0; i < kPositions; ++i) {
    const int chip = chip_index(i, timing);
    double value = 0.0;
    // Samples past the last chip stay 0 and add nothing to the correlation, unlike a '0' chip,
    // which weighs -0.5.
    if (chip != kNoChip) value = (patterns.chip(entry, chip) == '1' ? 1.0 : 0.0) - 0.5;
    const auto n = static_cast<std::size_t>(2 * i);
    work[n] = to_float(twist[n] * value);
    work[n + 1] = to_float(-static_cast<double>(twist[n + 1]) * value);
  }
}

TemplateBank::TemplateBank(const calls::PatternTable& patterns, std::size_t entries,
                           SampleTiming timing, FftEngine& fft)
    : batches_((entries + kLanes - 1) / kLanes), entries_(entries) {
  // Five entries need two batches, and entry 4 takes lane 0 of batch 1. Each round overwrites the
  // engine's work buffer, so its result is copied out before the next.
  for (std::size_t entry = 0; entry < entries; ++entry) {
    load_twisted_template(patterns, entry, timing, fft.twist(), fft.work());
    fft.transform();
    LaneBuffer& batch = batches_[entry / kLanes];
    const int lane = static_cast<int>(entry % kLanes);
    for (int n = 0; n < kPositions; ++n) {
      batch[lane_index(n, lane)] = fft.work()[2 * n];
      batch[lane_index(n, lane) + kLanes] = fft.work()[2 * n + 1];
    }
  }
}

std::array<LagMatch, kLanes> correlate_lanes(const LaneBuffer& templates, ConstFloatBlock v,
                                             const FftEngine& engine, LaneScratch& scratch) {
  float* work = scratch.work.data();
  const float* p = templates.data();
  const auto reversal = engine.bit_reversal();
  // Written straight to the bit-reversed places the transform starts from.
  for (int n = 0; n < kPositions; ++n) {
    const F4 vre = lanes::splat(v[2 * n]);
    const F4 vim = lanes::splat(v[2 * n + 1]);
    const F4 pre = lanes::load(p + lane_index(n, 0));
    const F4 pim = lanes::load(p + lane_index(n, 0) + kLanes);
    float* out = work + lane_index(reversal[n], 0);
    lanes::store(out, pre * vre + pim * vim);
    lanes::store(out + kLanes, pim * vre - pre * vim);
  }
  transform_lanes_from_reversed(engine, scratch.work);
  return best_lags(scratch.work, engine.rotation());
}

std::array<LagMatch, kLanes> best_lags(const LaneBuffer& z, ConstFloatBlock rotation) {
  F4 total = lanes::splat(0.0f);
  F4 top = lanes::splat(0.0f);
  I4 top_position = lanes::splat_int(kPositions);
  const auto scan = [&](F4 a, int k) {
    total = total + a * a;
    // Compared before top is raised, or no position would ever be recorded. The strict comparison
    // keeps the first of equal peaks.
    const I4 larger = lanes::greater(a, top);
    top = lanes::larger_of(a, top);
    top_position = lanes::select(larger, lanes::splat_int(k), top_position);
  };
  // Negative lags first: the imaginary parts hold the part of the circular
  // correlation that would wrap around the end of the span.
  for (int n = 0; n < kPositions; ++n) {
    const F4 zre = lanes::load(z.data() + lane_index(n, 0));
    const F4 zim = lanes::load(z.data() + lane_index(n, 0) + kLanes);
    scan(lanes::splat(rotation[2 * n + 1]) * zre - lanes::splat(rotation[2 * n]) * zim, n);
  }
  for (int n = 0; n < kPositions; ++n) {
    const F4 zre = lanes::load(z.data() + lane_index(n, 0));
    const F4 zim = lanes::load(z.data() + lane_index(n, 0) + kLanes);
    // Here n = 6 is scanned as k = 1030, which score() turns into lag 6; k = 1000 from the loop
    // above becomes lag -24.
    scan(lanes::splat(rotation[2 * n]) * zre + lanes::splat(rotation[2 * n + 1]) * zim,
         kPositions + n);
  }
  std::array<LagMatch, kLanes> matches;
  for (int lane = 0; lane < kLanes; ++lane) {
    matches[lane] = score(total[lane], top[lane], top_position[lane]);
  }
  return matches;
}

}  // namespace wexa::detect
