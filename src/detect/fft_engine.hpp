#pragma once
// The 1024-point forward FFT (radix 2, decimation in time, in place, no
// scaling) and the twist and rotation tables of the linear correlation.
// Every value stored is a float: the rounding is part of what the logs show.
#include <array>
#include <cstdint>
#include <span>

#include "detect/float_block.hpp"

namespace wexa::detect {

class FftEngine {
 public:
  static constexpr int kN = kBlockPositions;  // transform length

  // Builds every table once; the work buffer starts at zero.
  FftEngine();

  FloatBlock work() { return work_; }
  ConstFloatBlock work() const { return work_; }

  // X(k) = sum x(n) e^(-2 pi i k n / N), in place on the work buffer.
  void transform();

  // C(k) = e^(i (pi/2)(k/N - 0.5)) and R(k) = e^(i (pi/2) k/N), interleaved.
  ConstFloatBlock twist() const { return twist_; }
  ConstFloatBlock rotation() const { return rotation_; }
  // W(k) = e^(-2 pi i k / N) for k < 512, interleaved.
  std::span<const float, kN> twiddles() const { return twiddles_; }
  std::span<const std::int16_t, kN> bit_reversal() const { return bit_reversal_; }

 private:
  alignas(16) BlockArray work_{};
  std::array<float, kN> twiddles_{};
  std::array<std::int16_t, kN> bit_reversal_{};
  BlockArray twist_{};
  BlockArray rotation_{};
  // W(k) widened to double as (re, re, -im, im), the butterflies' operands.
  std::array<double, 2 * kN> twiddle4_{};
};

}  // namespace wexa::detect
