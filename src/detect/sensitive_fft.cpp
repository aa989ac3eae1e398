#include "detect/sensitive_fft.hpp"

#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

// Eight lanes only where the compiler keeps the wide registers' stack
// alignment (not on Windows) and the processor says so at run time.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__)) && \
    !defined(_WIN32)
#define WEXA_SPLIT_FFT_AVX 1
#endif

namespace wexa::detect {
namespace {

using F4 = float __attribute__((vector_size(16)));
using F8 = float __attribute__((vector_size(32)));

// Loads and stores through references: no wide vector crosses a call.
template <typename V>
inline __attribute__((always_inline)) void load(V& v, const float* p) {
  std::memcpy(&v, p, sizeof v);
}
template <typename V>
inline __attribute__((always_inline)) void store(float* p, const V& v) {
  std::memcpy(p, &v, sizeof v);
}

// One group of a radix-2 stage: a, b = a + w b, a - w b over `half` pairs
// (a multiple of the lanes of V).
template <typename V>
inline __attribute__((always_inline)) void butterflies(float* ar, float* ai, const float* wr,
                                                       const float* wi, std::size_t half) {
  constexpr std::size_t kLanes = sizeof(V) / sizeof(float);
  float* br = ar + half;
  float* bi = ai + half;
  for (std::size_t j = 0; j < half; j += kLanes) {
    V w_re, w_im, b_re, b_im, a_re, a_im;
    load(w_re, wr + j);
    load(w_im, wi + j);
    load(b_re, br + j);
    load(b_im, bi + j);
    load(a_re, ar + j);
    load(a_im, ai + j);
    const V t_re = w_re * b_re - w_im * b_im;
    const V t_im = w_re * b_im + w_im * b_re;
    store(br + j, V(a_re - t_re));
    store(bi + j, V(a_im - t_im));
    store(ar + j, V(a_re + t_re));
    store(ai + j, V(a_im + t_im));
  }
}

// Every stage from half size `from` (at least the lanes of V) up.
template <typename V>
inline __attribute__((always_inline)) void stages_from(float* re, float* im, const float* wr,
                                                       const float* wi, std::size_t n,
                                                       std::size_t from) {
  for (std::size_t half = from; half < n; half *= 2) {
    for (std::size_t group = 0; group < n; group += 2 * half) {
      butterflies<V>(re + group, im + group, wr + half, wi + half, half);
    }
  }
}

void narrow_stages(float* re, float* im, const float* wr, const float* wi, std::size_t n) {
  stages_from<F4>(re, im, wr, wi, n, 4);
}

#ifdef WEXA_SPLIT_FFT_AVX
__attribute__((target("avx"))) void wide_stages(float* re, float* im, const float* wr,
                                                const float* wi, std::size_t n) {
  for (std::size_t group = 0; group < n; group += 8) {
    butterflies<F4>(re + group, im + group, wr + 4, wi + 4, 4);
  }
  stages_from<F8>(re, im, wr, wi, n, 8);
}
#endif

bool wide_lanes_available() {
#ifdef WEXA_SPLIT_FFT_AVX
  return __builtin_cpu_supports("avx");
#else
  return false;
#endif
}

}  // namespace

SplitFft::SplitFft(std::size_t size)
    : size_(size),
      reversal_(size),
      twiddle_re_(size),
      twiddle_im_(size),
      wide_(wide_lanes_available()) {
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
  for (std::size_t k = 0; k < n; k += 4) {
    float group_re[4] = {re[k], re[k + 1], re[k + 2], re[k + 3]};
    float group_im[4] = {im[k], im[k + 1], im[k + 2], im[k + 3]};
    first_two_stages(group_re, group_im);
    std::memcpy(re + k, group_re, sizeof group_re);
    std::memcpy(im + k, group_im, sizeof group_im);
  }
  later_stages(re, im);
}

void SplitFft::later_stages(float* re, float* im) const {
#ifdef WEXA_SPLIT_FFT_AVX
  if (wide_) {
    wide_stages(re, im, twiddle_re_.data(), twiddle_im_.data(), size_);
    return;
  }
#endif
  narrow_stages(re, im, twiddle_re_.data(), twiddle_im_.data(), size_);
}

}  // namespace wexa::detect
