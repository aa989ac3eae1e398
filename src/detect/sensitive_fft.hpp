#pragma once
// A power-of-two complex FFT in float on split arrays (real parts, imaginary
// parts), for the sensitive search's 2048- and 4096-point correlations. Every
// value goes through the same radix-2 butterflies with the same stored
// twiddles, however many of them one instruction handles (four with SSE,
// eight with AVX where the processor has it): the width never changes a bit.
// The 1024-point engine of the default search stays the one whose every
// rounding is fixed.
#include <cstddef>
#include <vector>

namespace wexa::detect {

// The first two stages (half sizes 1 and 2, twiddles 1 and -i: no products)
// on one group of four values in bit-reversed order. V is float, or a vector
// of floats holding that many groups side by side.
template <typename V>
inline void first_two_stages(V (&re)[4], V (&im)[4]) {
  const V a0r = re[0] + re[1], a0i = im[0] + im[1];
  const V a1r = re[0] - re[1], a1i = im[0] - im[1];
  const V b0r = re[2] + re[3], b0i = im[2] + im[3];
  const V b1r = re[2] - re[3], b1i = im[2] - im[3];
  re[0] = a0r + b0r;
  im[0] = a0i + b0i;
  re[2] = a0r - b0r;
  im[2] = a0i - b0i;
  // b1 (-i) = (b1i, -b1r)
  re[1] = a1r + b1i;
  im[1] = a1i - b1r;
  re[3] = a1r - b1i;
  im[3] = a1i + b1r;
}

class SplitFft {
 public:
  // `size` a power of two, at least 8. `allow_wide` false keeps four lanes
  // even where eight are there (the results are the same bits).
  explicit SplitFft(std::size_t size, bool allow_wide = true);

  std::size_t size() const { return size_; }

  // X(k) = sum x(n) e^(-2 pi i k n / size), in place, unscaled.
  void forward(float* re, float* im) const;
  // x(n) = sum X(k) e^(+2 pi i k n / size), in place, unscaled.
  void inverse(float* re, float* im) const { forward(im, re); }
  // The rest of the inverse of input that sits in bit-reversed order (element
  // k of the natural order at reversal()[k]) and has been through
  // first_two_stages group by group, with re and im swapped there (the
  // inverse is the forward transform of the swapped parts).
  void inverse_after_first_two(float* re, float* im) const { later_stages(im, re); }
  const std::vector<std::size_t>& reversal() const { return reversal_; }

 private:
  void later_stages(float* re, float* im) const;

  std::size_t size_;
  std::vector<std::size_t> reversal_;
  // Twiddles of the stage with half size h at [h, 2h): e^(-i pi j / h), j < h.
  std::vector<float> twiddle_re_;
  std::vector<float> twiddle_im_;
  bool wide_ = false;  // eight butterflies per instruction
};

}  // namespace wexa::detect
