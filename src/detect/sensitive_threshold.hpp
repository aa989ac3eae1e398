#pragma once
// The detection threshold of the sensitive search from the false alarms an
// operator accepts per file. Under noise alone the largest z of one candidate
// and one call exceeds T with probability close to C1 T^2 Q(T) (Q the Gaussian
// upper tail); with K candidates and n calls the false alarms per file are
//
//   K n C1 T^2 Q(T) = senspfa.
//
// C1 was measured on noise-only synthetic spectra (scripts/sensitive_c1.py,
// 360000 candidates against 136 calls): 283 to 308 for T from 5.5 to 6.4, and
// about 450 (within a quarter) at 6.6 to 6.8, where the tail grows a little
// heavier than T^2 Q(T). The constant is taken at the thresholds the usual
// lists run at, so that a file gives at most senspfa false rows.
#include <cstddef>

namespace wexa::detect {

// The tail constant of the statistic: five frequency hypotheses, half-sample
// lags, lags with at least half the template inside the series.
inline constexpr double kSensitiveTailConstant = 500.0;

// Q(x) = P(N(0, 1) > x).
double gaussian_tail(double x);

// Expected false alarms per file at threshold `z`.
double false_alarms_per_file(double z, int candidates, std::size_t calls);

// The threshold for `pfa` false alarms per file: +infinity when nothing can be
// detected (no candidates, no calls, pfa <= 0 or not a number); the equation
// is solved on z >= 2, where its left side falls, and gives 2 for a pfa above it.
double sensitive_threshold(int candidates, std::size_t calls, double pfa);

}  // namespace wexa::detect
