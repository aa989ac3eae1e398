#include "detect/sensitive_fft.hpp"

#include <cmath>
#include <numbers>
#include <utility>

namespace wexa::detect {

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
      twiddle_re_[half + j] = std::cos(angle);
      twiddle_im_[half + j] = std::sin(angle);
    }
  }
}

void SplitFft::forward(double* re, double* im) const {
  const std::size_t n = size_;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t j = reversal_[k];
    if (j > k) {
      std::swap(re[k], re[j]);
      std::swap(im[k], im[j]);
    }
  }
  // Half sizes 1 and 2 have the twiddles 1 and -i: no products.
  for (std::size_t k = 0; k < n; k += 4) {
    const double a0r = re[k] + re[k + 1], a0i = im[k] + im[k + 1];
    const double a1r = re[k] - re[k + 1], a1i = im[k] - im[k + 1];
    const double b0r = re[k + 2] + re[k + 3], b0i = im[k + 2] + im[k + 3];
    const double b1r = re[k + 2] - re[k + 3], b1i = im[k + 2] - im[k + 3];
    re[k] = a0r + b0r;
    im[k] = a0i + b0i;
    re[k + 2] = a0r - b0r;
    im[k + 2] = a0i - b0i;
    // (b1) * (-i) = (b1i, -b1r)
    re[k + 1] = a1r + b1i;
    im[k + 1] = a1i - b1r;
    re[k + 3] = a1r - b1i;
    im[k + 3] = a1i + b1r;
  }
  for (std::size_t half = 4; half < n; half *= 2) {
    const double* wr = twiddle_re_.data() + half;
    const double* wi = twiddle_im_.data() + half;
    for (std::size_t group = 0; group < n; group += 2 * half) {
      double* ar = re + group;
      double* ai = im + group;
      double* br = ar + half;
      double* bi = ai + half;
      for (std::size_t j = 0; j < half; ++j) {
        const double tr = wr[j] * br[j] - wi[j] * bi[j];
        const double ti = wr[j] * bi[j] + wi[j] * br[j];
        br[j] = ar[j] - tr;
        bi[j] = ai[j] - ti;
        ar[j] += tr;
        ai[j] += ti;
      }
    }
  }
}

}  // namespace wexa::detect
