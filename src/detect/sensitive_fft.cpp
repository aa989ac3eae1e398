/*
 * Transforms split real and imaginary arrays in place with a radix-2 FFT. The constructor fills
 * the bit-reversal and twiddle tables and settles the vector width once; after that the tables are
 * only read. A forward transform reorders the values, runs the first two stages group by group
 * without products, and leaves the remaining stages to vector code for four or eight lanes. The
 * stage templates are forced inline so that each is compiled for the instruction set of the
 * function that calls it.
 */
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
  // The copy works for any address, whereas reading through a vector pointer would demand 16- or
  // 32-byte alignment of the arrays.
  std::memcpy(&v, p, sizeof v);
}
template <typename V>
inline __attribute__((always_inline)) void store(float* p, const V& v) {
  std::memcpy(p, &v, sizeof v);
}

// One butterfly on values in registers: a, b = a + w b, a - w b.
template <typename V>
inline __attribute__((always_inline)) void butterfly(V& a_re, V& a_im, V& b_re, V& b_im,
                                                     const V& w_re, const V& w_im) {
  const V t_re = w_re * b_re - w_im * b_im;
  const V t_im = w_re * b_im + w_im * b_re;
  // b is written first because both results need the old a. With a = 3, b = 1 and w = 1, b becomes
  // 2 and a becomes 4.
  b_re = a_re - t_re;
  b_im = a_im - t_im;
  a_re = a_re + t_re;
  a_im = a_im + t_im;
}

// Stage `half` over the whole array (half a multiple of the lanes of V).
template <typename V>
inline __attribute__((always_inline)) void one_stage(float* re, float* im, const float* wr,
                                                     const float* wi, std::size_t n,
                                                     std::size_t half) {
  constexpr std::size_t kLanes = sizeof(V) / sizeof(float);
  // Each group is 2 half long and pairs element j with element j + half. A half smaller than the
  // lane count would make the two loads overlap.
  for (std::size_t group = 0; group < n; group += 2 * half) {
    for (std::size_t j = group; j < group + half; j += kLanes) {
      V w_re, w_im, a_re, a_im, b_re, b_im;
      // The stage's twiddles start at index half and repeat for every group: with half 4, group 8
      // and j 8 the load begins at index 4.
      load(w_re, wr + half + j - group);
      load(w_im, wi + half + j - group);
      load(a_re, re + j);
      load(a_im, im + j);
      load(b_re, re + j + half);
      load(b_im, im + j + half);
      butterfly(a_re, a_im, b_re, b_im, w_re, w_im);
      store(re + j, a_re);
      store(im + j, a_im);
      store(re + j + half, b_re);
      store(im + j + half, b_im);
    }
  }
}

// Stages `half` and 2 `half` in one pass: each group of four values goes
// through both before it is stored (the same butterflies, fewer stores).
template <typename V>
inline __attribute__((always_inline)) void two_stages(float* re, float* im, const float* wr,
                                                      const float* wi, std::size_t n,
                                                      std::size_t half) {
  constexpr std::size_t kLanes = sizeof(V) / sizeof(float);
  const std::size_t h = half;
  // A group of 4h values is handled as four quarters h apart, which are the two butterfly pairs of
  // stage h and also the pairs of stage 2h.
  for (std::size_t group = 0; group < n; group += 4 * h) {
    for (std::size_t j = 0; j < h; j += kLanes) {
      float* r = re + group + j;
      float* m = im + group + j;
      V r0, i0, r1, i1, r2, i2, r3, i3, w_re, w_im;
      load(r0, r);
      load(i0, m);
      load(r1, r + h);
      load(i1, m + h);
      load(r2, r + 2 * h);
      load(i2, m + 2 * h);
      load(r3, r + 3 * h);
      load(i3, m + 3 * h);
      load(w_re, wr + h + j);
      load(w_im, wi + h + j);
      // Stage h: quarters 0 and 1 form one butterfly, 2 and 3 the other, both at position j and
      // therefore with the same twiddle.
      butterfly(r0, i0, r1, i1, w_re, w_im);
      butterfly(r2, i2, r3, i3, w_re, w_im);
      // Stage 2h pairs quarter 0 with 2 at position j and quarter 1 with 3 at position h + j. Its
      // twiddles start at 2h, so the second pair reads from 3h + j; for h = 4 and j = 0 the
      // indices are 8 and 12.
      load(w_re, wr + 2 * h + j);
      load(w_im, wi + 2 * h + j);
      butterfly(r0, i0, r2, i2, w_re, w_im);
      load(w_re, wr + 3 * h + j);
      load(w_im, wi + 3 * h + j);
      butterfly(r1, i1, r3, i3, w_re, w_im);
      store(r, r0);
      store(m, i0);
      store(r + h, r1);
      store(m + h, i1);
      store(r + 2 * h, r2);
      store(m + 2 * h, i2);
      store(r + 3 * h, r3);
      store(m + 3 * h, i3);
    }
  }
}

// Every stage from half size `from` (at least the lanes of V) up, two at a time.
template <typename V>
inline __attribute__((always_inline)) void stages_from(float* re, float* im, const float* wr,
                                                       const float* wi, std::size_t n,
                                                       std::size_t from) {
  std::size_t half = from;
  // Two stages are left as long as 2 half is below n. For n = 2048 from 4, the passes start at 4,
  // 16, 64 and 256, and stage 1024 remains for the single pass; for n = 4096 the pairs come out
  // even.
  for (; 2 * half < n; half *= 4) two_stages<V>(re, im, wr, wi, n, half);
  if (half < n) one_stage<V>(re, im, wr, wi, n, half);
}

// Half size 4 is the first stage that first_two_stages leaves to do.
void narrow_stages(float* re, float* im, const float* wr, const float* wi, std::size_t n) {
  stages_from<F4>(re, im, wr, wi, n, 4);
}

#ifdef WEXA_SPLIT_FFT_AVX
// Only this function is compiled for AVX, so it may be called only after the processor check.
__attribute__((target("avx"))) void wide_stages(float* re, float* im, const float* wr,
                                                const float* wi, std::size_t n) {
  // Stage 4 has partners four apart, which an eight-lane vector would straddle, so it runs with
  // four lanes before the wide stages begin at 8.
  one_stage<F4>(re, im, wr, wi, n, 4);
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

SplitFft::SplitFft(std::size_t size, bool allow_wide)
    : size_(size),
      reversal_(size),
      twiddle_re_(size),
      twiddle_im_(size),
      wide_(allow_wide && wide_lanes_available()) {
  // The number of index bits, 11 for size 2048.
  std::size_t bits = 0;
  while ((std::size_t{1} << bits) < size) ++bits;
  for (std::size_t n = 0; n < size; ++n) {
    std::size_t reversed = 0;
    // Bit b moves to place bits - 1 - b: for size 8, index 3 (011) becomes 6 (110).
    for (std::size_t b = 0; b < bits; ++b) reversed |= ((n >> b) & 1u) << (bits - 1 - b);
    reversal_[n] = reversed;
  }
  for (std::size_t half = 1; half < size; half *= 2) {
    for (std::size_t j = 0; j < half; ++j) {
      // Each angle is computed directly in double and rounded to float once, so no error builds up
      // along the table. Half 4 and j 1 give -pi/4, stored at index 5 as about 0.7071 and -0.7071.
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
    // Bit reversal is its own inverse, so each pair is met twice; swapping only when j > k keeps
    // the second visit from undoing the first.
    if (j > k) {
      std::swap(re[k], re[j]);
      std::swap(im[k], im[j]);
    }
  }
  for (std::size_t k = 0; k < n; k += 4) {
    // Copies, because first_two_stages takes references to arrays of exactly four values.
    float group_re[4] = {re[k], re[k + 1], re[k + 2], re[k + 3]};
    float group_im[4] = {im[k], im[k + 1], im[k + 2], im[k + 3]};
    first_two_stages(group_re, group_im);
    std::memcpy(re + k, group_re, sizeof group_re);
    std::memcpy(im + k, group_im, sizeof group_im);
  }
  later_stages(re, im);
}

// Expects data that has been through the first two stages. The inverse arrives here with the real
// and imaginary pointers exchanged, so nothing in this function may depend on which is which.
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
