#pragma once
// A power-of-two complex FFT in double on split arrays (real parts, imaginary
// parts), for the sensitive search's 2048- and 4096-point correlations. The
// 1024-point engine of the default search stays the float one it must be.
#include <cstddef>
#include <vector>

namespace wexa::detect {

class SplitFft {
 public:
  // `size` a power of two, at least 4.
  explicit SplitFft(std::size_t size);

  std::size_t size() const { return size_; }

  // X(k) = sum x(n) e^(-2 pi i k n / size), in place, unscaled.
  void forward(double* re, double* im) const;
  // x(n) = sum X(k) e^(+2 pi i k n / size), in place, unscaled.
  void inverse(double* re, double* im) const { forward(im, re); }

 private:
  std::size_t size_;
  std::vector<std::size_t> reversal_;
  // Twiddles of the stage with half size h at [h, 2h): e^(-i pi j / h), j < h.
  std::vector<double> twiddle_re_;
  std::vector<double> twiddle_im_;
};

}  // namespace wexa::detect
