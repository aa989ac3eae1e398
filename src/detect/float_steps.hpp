#pragma once
// Float helpers of the correlation stage. Every named value and every partial
// sum is a float: an expression may run in double, its result is rounded
// once, where it is stored.
#include <cmath>
#include <span>

namespace wexa::detect {

inline float to_float(double value) { return static_cast<float>(value); }

// log10 as the natural logarithm over ln 10, the way every dB value here is formed.
inline double log10_via_ln(double value) { return std::log(value) / std::log(10.0); }

// acc + x0^2 + x1^2 + ..., in order, each partial sum rounded to float.
inline float accumulate_squares(std::span<const float> values, float acc = 0.0f) {
  for (const float value : values) {
    const double x = value;
    acc = to_float(acc + x * x);
  }
  return acc;
}

}  // namespace wexa::detect
