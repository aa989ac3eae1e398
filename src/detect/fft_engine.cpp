#include "detect/fft_engine.hpp"

#include <cmath>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#define WEXA_FFT_SSE2 1
#include <emmintrin.h>
#endif

namespace wexa::detect {
namespace {

constexpr int kN = FftEngine::kN;
constexpr int kLog2N = 10;
// The float nearest to pi; the angles are formed from it, in double.
constexpr double kPi = static_cast<double>(3.14159265358979323846f);

// From this half size on, a stage runs group by group over contiguous
// butterflies; below it, twiddle by twiddle over the many small groups.
constexpr int kContiguousHalf = 8;

void swap_complex(float* x, int k, int j) {
  std::uint64_t a;
  std::uint64_t b;
  std::memcpy(&a, x + 2 * k, 8);
  std::memcpy(&b, x + 2 * j, 8);
  std::memcpy(x + 2 * k, &b, 8);
  std::memcpy(x + 2 * j, &a, 8);
}

#ifdef WEXA_FFT_SSE2

// One butterfly on complex values pa, pb with the twiddle as (wre, wre) and
// (-wim, wim): t = (wre bre - wim bim, wre bim + wim bre), exact products
// rounded once to float; then b = a - t and a = t + a, in float.
inline __m128 twiddle_product(__m128d b, __m128d wr, __m128d wi) {
  const __m128d swapped = _mm_shuffle_pd(b, b, 1);
  return _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(wr, b), _mm_mul_pd(wi, swapped)));
}

inline __m128 load2(const float* p) {
  return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

inline void store2(float* p, __m128 v) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(v));
}

// Butterflies a = i, i + 2 half, ... of one stage, all with twiddle `w4`.
void strided_butterflies(float* x, int i, int half, const double* w4) {
  const __m128d wr = _mm_loadu_pd(w4);
  const __m128d wi = _mm_loadu_pd(w4 + 2);
  for (int a = i; a < kN; a += 2 * half) {
    float* pa = x + 2 * a;
    float* pb = pa + 2 * half;
    const __m128 t = twiddle_product(_mm_cvtps_pd(load2(pb)), wr, wi);
    const __m128 va = load2(pa);
    store2(pb, _mm_sub_ps(va, t));
    store2(pa, _mm_add_ps(t, va));
  }
}

// Butterflies a = g ... g + half - 1 of one group, two at a time.
void contiguous_butterflies(float* x, int g, int half, int stride, const double* twiddle4) {
  for (int i = 0; i < half; i += 2) {
    float* pa = x + 2 * (g + i);
    float* pb = pa + 2 * half;
    const double* w0 = twiddle4 + 4 * i * stride;
    const double* w1 = w0 + 4 * stride;
    const __m128 vb = _mm_loadu_ps(pb);
    const __m128 t0 = twiddle_product(_mm_cvtps_pd(vb), _mm_loadu_pd(w0), _mm_loadu_pd(w0 + 2));
    const __m128 t1 = twiddle_product(_mm_cvtps_pd(_mm_movehl_ps(vb, vb)), _mm_loadu_pd(w1),
                                      _mm_loadu_pd(w1 + 2));
    const __m128 t = _mm_movelh_ps(t0, t1);
    const __m128 va = _mm_loadu_ps(pa);
    _mm_storeu_ps(pb, _mm_sub_ps(va, t));
    _mm_storeu_ps(pa, _mm_add_ps(t, va));
  }
}

#else

void butterfly(float* pa, float* pb, const double* w4) {
  const double wre = w4[0];
  const double wim = w4[3];
  const double bre = pb[0];
  const double bim = pb[1];
  const float tr = static_cast<float>(wre * bre - wim * bim);
  const float ti = static_cast<float>(wre * bim + wim * bre);
  pb[0] = pa[0] - tr;
  pb[1] = pa[1] - ti;
  pa[0] = tr + pa[0];
  pa[1] = ti + pa[1];
}

void strided_butterflies(float* x, int i, int half, const double* w4) {
  for (int a = i; a < kN; a += 2 * half) butterfly(x + 2 * a, x + 2 * (a + half), w4);
}

void contiguous_butterflies(float* x, int g, int half, int stride, const double* twiddle4) {
  for (int i = 0; i < half; ++i) {
    butterfly(x + 2 * (g + i), x + 2 * (g + i + half), twiddle4 + 4 * i * stride);
  }
}

#endif

}  // namespace

FftEngine::FftEngine() {
  for (int k = 0; k < kN / 2; ++k) {
    const double angle = 2.0 * kPi * k / kN;
    twiddles_[2 * k] = static_cast<float>(std::cos(angle));
    twiddles_[2 * k + 1] = static_cast<float>(-std::sin(angle));
    // Exact widenings, laid out for the butterflies.
    twiddle4_[4 * k] = twiddles_[2 * k];
    twiddle4_[4 * k + 1] = twiddles_[2 * k];
    twiddle4_[4 * k + 2] = -static_cast<double>(twiddles_[2 * k + 1]);
    twiddle4_[4 * k + 3] = twiddles_[2 * k + 1];
  }
  for (int k = 0; k < kN; ++k) {
    int reversed = 0;
    int rest = k;
    for (int bit = 0; bit < kLog2N; ++bit) {
      reversed = 2 * reversed + rest % 2;
      rest /= 2;
    }
    bit_reversal_[k] = static_cast<std::int16_t>(reversed);
  }
  for (int k = 0; k < kN; ++k) {
    const double twist_angle = (kPi / 2.0) * (static_cast<double>(k) / kN - 0.5);
    const double rotation_angle = (kPi / 2.0) * (static_cast<double>(k) / kN);
    twist_[2 * k] = static_cast<float>(std::cos(twist_angle));
    twist_[2 * k + 1] = static_cast<float>(std::sin(twist_angle));
    rotation_[2 * k] = static_cast<float>(std::cos(rotation_angle));
    rotation_[2 * k + 1] = static_cast<float>(std::sin(rotation_angle));
  }
}

void FftEngine::transform() {
  float* x = work_.data();
  for (int k = 0; k < kN; ++k) {
    const int j = bit_reversal_[k];
    if (j < k) swap_complex(x, k, j);
  }
  // The butterflies of a stage are independent of each other, so their order
  // within the stage does not change a single bit of the result.
  const double* twiddle4 = twiddle4_.data();
  for (int half = 1, stride = kN / 2; half < kN; half *= 2, stride /= 2) {
    if (half < kContiguousHalf) {
      for (int i = 0; i < half; ++i) strided_butterflies(x, i, half, twiddle4 + 4 * i * stride);
    } else {
      for (int g = 0; g < kN; g += 2 * half) contiguous_butterflies(x, g, half, stride, twiddle4);
    }
  }
}

}  // namespace wexa::detect
