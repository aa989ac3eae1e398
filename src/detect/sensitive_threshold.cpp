/*
 * Turns an accepted number of false alarms into a z threshold by bisecting the expected count,
 * which rests on the Gaussian upper tail.
 */
#include "detect/sensitive_threshold.hpp"

#include <cmath>
#include <limits>
#include <numbers>

namespace wexa::detect {
namespace {

// z^2 Q(z) rises until about 1.2; from 2 on it falls, as the bisection needs.
constexpr double kLowestThreshold = 2.0;
constexpr double kHighestThreshold = 40.0;

}  // namespace

// erfc keeps far tails that 1 - erf would round to 0.
double gaussian_tail(double x) { return 0.5 * std::erfc(x / std::numbers::sqrt2); }

double false_alarms_per_file(double z, int candidates, std::size_t calls) {
  return static_cast<double>(candidates) * static_cast<double>(calls) * kSensitiveTailConstant * z *
         z * gaussian_tail(z);
}

double sensitive_threshold(int candidates, std::size_t calls, double pfa) {
  if (candidates <= 0 || calls == 0 || !(pfa > 0.0)) {
    return std::numeric_limits<double>::infinity();
  }
  double low = kLowestThreshold;
  double high = kHighestThreshold;
  if (false_alarms_per_file(low, candidates, calls) <= pfa) return low;
  if (false_alarms_per_file(high, candidates, calls) >= pfa) return high;
  // The width 38 drops below 1e-12 after 46 halvings.
  for (int i = 0; i < 200 && high - low > 1e-12; ++i) {
    const double middle = 0.5 * (low + high);
    (false_alarms_per_file(middle, candidates, calls) > pfa ? low : high) = middle;
  }
  // The count at high stays at or below pfa; at low it is above.
  return high;
}

}  // namespace wexa::detect
