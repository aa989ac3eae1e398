#pragma once
// The block every step of a peak's examination works on: 1024 complex values
// as 2048 floats, re and im interleaved (the records around the peak, the FFT
// work buffer and its tables, the spectra derived from them).
#include <array>
#include <span>

#include "spectrum/spectrum_store.hpp"

namespace wexa::detect {

inline constexpr int kBlockPositions = 1024;  // complex values
inline constexpr int kBlockFloats = 2 * kBlockPositions;
static_assert(kBlockFloats == spectrum::kBlockFloats, "one store block fills one float block");

using FloatBlock = std::span<float, kBlockFloats>;
using ConstFloatBlock = std::span<const float, kBlockFloats>;
using BlockArray = std::array<float, kBlockFloats>;

}  // namespace wexa::detect
