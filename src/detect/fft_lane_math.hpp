#pragma once
// Four float lanes side by side, for running the transform and the
// correlation of four calls at once. Every lane sees exactly the scalar float
// operations (IEEE, round to nearest): lanes change how many values one
// instruction touches, never a result.
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace wexa::detect::lanes {

inline constexpr int kLanes = 4;

// GCC and Clang vector extensions: every preset builds with one of them.
#if !defined(__GNUC__)
#error "the lanes need the GCC or Clang vector extensions"
#endif

using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));

inline F4 splat(float x) { return F4{x, x, x, x}; }
inline I4 splat_int(std::int32_t x) { return I4{x, x, x, x}; }
// All ones in the lanes where a > b (never for NaN).
inline I4 greater(F4 a, F4 b) { return a > b; }
inline F4 select(I4 mask, F4 yes, F4 no) { return mask ? yes : no; }
inline I4 select(I4 mask, I4 yes, I4 no) { return mask ? yes : no; }
// a > b ? a : b, lane by lane (b when either is NaN).
#if defined(__SSE2__)
inline F4 larger_of(F4 a, F4 b) { return _mm_max_ps(a, b); }
#else
inline F4 larger_of(F4 a, F4 b) { return a > b ? a : b; }
#endif

inline F4 load(const float* p) {
  F4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void store(float* p, F4 v) { std::memcpy(p, &v, sizeof v); }

}  // namespace wexa::detect::lanes
