#pragma once
// The engine's transform on four buffers at once, lane by lane, for the
// per-call work of the correlation:
//
//   lane buffer [8192 floats]  position k of lane l: re at 8k + l, im at 8k + 4 + l
//
// The butterflies are the engine's (same order, same stored twiddles, same
// bit reversal), evaluated in float: each product is rounded to float before
// the sum. The engine's own transform keeps the products exact until the
// sum; both round every stored value to float.
#include <array>

#include "detect/fft_engine.hpp"
#include "detect/fft_lane_math.hpp"

namespace wexa::detect {

inline constexpr int kLaneFloats = kBlockFloats * lanes::kLanes;
using LaneBuffer = std::array<float, kLaneFloats>;

// Position k, lane l: the float index of its real part (the imaginary part follows 4 later).
constexpr std::size_t lane_index(int k, int lane) {
  return static_cast<std::size_t>(2 * lanes::kLanes * k + lane);
}

// In place, with the engine's twiddle and bit-reversal tables; the engine's
// own work buffer is not touched.
void transform_lanes(const FftEngine& engine, LaneBuffer& buffer);

// The same for input that its producer already wrote in bit-reversed order
// (value n at position rev(n)): the butterfly stages alone.
void transform_lanes_from_reversed(const FftEngine& engine, LaneBuffer& buffer);

}  // namespace wexa::detect
