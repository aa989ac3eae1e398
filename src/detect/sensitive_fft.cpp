#include "detect/sensitive_fft.hpp"

#include <cmath>
#include <numbers>
#include <utility>

#if defined(__SSE__) || defined(_M_X64)
#define WEXA_SPLIT_FFT_SSE 1
#include <xmmintrin.h>
#endif

namespace wexa::detect {
namespace {

// One group of a radix-2 stage: a, b = a + w b, a - w b over `half` pairs
// (a multiple of 4).
void butterflies(float* ar, float* ai, const float* wr, const float* wi, std::size_t half) {
  float* br = ar + half;
  float* bi = ai + half;
#ifdef WEXA_SPLIT_FFT_SSE
  for (std::size_t j = 0; j < half; j += 4) {
    const __m128 w_re = _mm_loadu_ps(wr + j);
    const __m128 w_im = _mm_loadu_ps(wi + j);
    const __m128 b_re = _mm_loadu_ps(br + j);
    const __m128 b_im = _mm_loadu_ps(bi + j);
    const __m128 a_re = _mm_loadu_ps(ar + j);
    const __m128 a_im = _mm_loadu_ps(ai + j);
    const __m128 t_re = _mm_sub_ps(_mm_mul_ps(w_re, b_re), _mm_mul_ps(w_im, b_im));
    const __m128 t_im = _mm_add_ps(_mm_mul_ps(w_re, b_im), _mm_mul_ps(w_im, b_re));
    _mm_storeu_ps(br + j, _mm_sub_ps(a_re, t_re));
    _mm_storeu_ps(bi + j, _mm_sub_ps(a_im, t_im));
    _mm_storeu_ps(ar + j, _mm_add_ps(a_re, t_re));
    _mm_storeu_ps(ai + j, _mm_add_ps(a_im, t_im));
  }
#else
  for (std::size_t j = 0; j < half; ++j) {
    const float tr = wr[j] * br[j] - wi[j] * bi[j];
    const float ti = wr[j] * bi[j] + wi[j] * br[j];
    br[j] = ar[j] - tr;
    bi[j] = ai[j] - ti;
    ar[j] += tr;
    ai[j] += ti;
  }
#endif
}

}  // namespace

SplitFft::SplitFft(std::size_t size)
    : size_(size), reversal_(size), twiddle_re_(size), twiddle_im_(size) {
  std::size_t bits = 0;
  while ((std::size_t{1} << bits) < size) ++bits;
  for (std::size_t n = 0; n < size; ++n) {
    std::size_t reversed = 0;
    for (std::size_t b = 0; b < bits; ++b) reversed |= ((n >> b) & 1u) << (bits - 1 - b);
    reversal_[n] = reversed;
  }
  for (std::size_t half = 1; half < size; half *= 2) {
    for (std::size_t j = 0; j < half; ++j) {
      const double angle = -std::numbers::pi * static_cast<double>(j) / static_cast<double>(half);
      twiddle_re_[half + j] = static_cast<float>(std::cos(angle));
      twiddle_im_[half + j] = static_cast<float>(std::sin(angle));
    }
  }
}

void SplitFft::forward(float* re, float* im) const {
  const std::size_t n = size_;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t j = reversal_[k];
    if (j > k) {
      std::swap(re[k], re[j]);
      std::swap(im[k], im[j]);
    }
  }
  stages(re, im);
}

void SplitFft::stages(float* re, float* im) const {
  const std::size_t n = size_;
  // Half sizes 1 and 2 have the twiddles 1 and -i: no products.
  for (std::size_t k = 0; k < n; k += 4) {
    const float a0r = re[k] + re[k + 1], a0i = im[k] + im[k + 1];
    const float a1r = re[k] - re[k + 1], a1i = im[k] - im[k + 1];
    const float b0r = re[k + 2] + re[k + 3], b0i = im[k + 2] + im[k + 3];
    const float b1r = re[k + 2] - re[k + 3], b1i = im[k + 2] - im[k + 3];
    re[k] = a0r + b0r;
    im[k] = a0i + b0i;
    re[k + 2] = a0r - b0r;
    im[k + 2] = a0i - b0i;
    // b1 (-i) = (b1i, -b1r)
    re[k + 1] = a1r + b1i;
    im[k + 1] = a1i - b1r;
    re[k + 3] = a1r - b1i;
    im[k + 3] = a1i + b1r;
  }
  for (std::size_t half = 4; half < n; half *= 2) {
    for (std::size_t group = 0; group < n; group += 2 * half) {
      butterflies(re + group, im + group, twiddle_re_.data() + half, twiddle_im_.data() + half,
                  half);
    }
  }
}

}  // namespace wexa::detect
