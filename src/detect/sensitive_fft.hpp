#pragma once
// A power-of-two complex FFT in float on split arrays (real parts, imaginary
// parts), for the sensitive search's 2048- and 4096-point correlations; four
// butterflies at a time where the processor has SSE. The 1024-point engine of
// the default search stays the one whose every rounding is fixed.
#include <cstddef>
#include <vector>

namespace wexa::detect {

class SplitFft {
 public:
  // `size` a power of two, at least 8.
  explicit SplitFft(std::size_t size);

  std::size_t size() const { return size_; }

  // X(k) = sum x(n) e^(-2 pi i k n / size), in place, unscaled.
  void forward(float* re, float* im) const;
  // x(n) = sum X(k) e^(+2 pi i k n / size), in place, unscaled.
  void inverse(float* re, float* im) const { forward(im, re); }
  // The inverse of input that already sits in bit-reversed order: element k
  // of the natural order at reversal()[k]. Saves the permutation pass.
  void inverse_of_reversed(float* re, float* im) const { stages(im, re); }
  const std::vector<std::size_t>& reversal() const { return reversal_; }

 private:
  void stages(float* re, float* im) const;

  std::size_t size_;
  std::vector<std::size_t> reversal_;
  // Twiddles of the stage with half size h at [h, 2h): e^(-i pi j / h), j < h.
  std::vector<float> twiddle_re_;
  std::vector<float> twiddle_im_;
};

}  // namespace wexa::detect
