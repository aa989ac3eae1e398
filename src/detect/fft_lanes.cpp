#include "detect/fft_lanes.hpp"

#include <cstring>

namespace wexa::detect {
namespace {

using lanes::F4;
using lanes::kLanes;

constexpr int kN = FftEngine::kN;
constexpr int kStep = 2 * kLanes;  // floats per complex position of all lanes
constexpr int kCacheBlock = 128;   // [positions] 4 KiB of lane data

void swap_positions(float* x, int k, int j) {
  float held[kStep];
  std::memcpy(held, x + kStep * k, sizeof held);
  std::memcpy(x + kStep * k, x + kStep * j, sizeof held);
  std::memcpy(x + kStep * j, held, sizeof held);
}

// t = w b; then b = a - t and a = t + a, for the butterfly at positions pa, pb.
void butterfly(float* pa, float* pb, F4 wre, F4 wim) {
  const F4 bre = lanes::load(pb);
  const F4 bim = lanes::load(pb + kLanes);
  const F4 tr = wre * bre - wim * bim;
  const F4 ti = wre * bim + wim * bre;
  const F4 are = lanes::load(pa);
  const F4 aim = lanes::load(pa + kLanes);
  lanes::store(pb, are - tr);
  lanes::store(pb + kLanes, aim - ti);
  lanes::store(pa, tr + are);
  lanes::store(pa + kLanes, ti + aim);
}

// The butterflies of one stage for the groups in [first, last).
void stage(float* x, const float* twiddles, int first, int last, int half, int stride) {
  for (int group = first; group < last; group += 2 * half) {
    for (int i = 0; i < half; ++i) {
      float* pa = x + kStep * (group + i);
      butterfly(pa, pa + kStep * half, lanes::splat(twiddles[2 * i * stride]),
                lanes::splat(twiddles[2 * i * stride + 1]));
    }
  }
}

}  // namespace

void transform_lanes(const FftEngine& engine, LaneBuffer& buffer) {
  float* x = buffer.data();
  const auto reversal = engine.bit_reversal();
  for (int k = 0; k < kN; ++k) {
    const int j = reversal[k];
    if (j < k) swap_positions(x, k, j);
  }
  transform_lanes_from_reversed(engine, buffer);
}

void transform_lanes_from_reversed(const FftEngine& engine, LaneBuffer& buffer) {
  float* x = buffer.data();
  const float* twiddles = engine.twiddles().data();
  // Stages whose groups fit in a cache block run block by block while the
  // block is at hand. A butterfly needs only its own two inputs from the stage
  // before, so this order of butterflies changes no result.
  for (int block = 0; block < kN; block += kCacheBlock) {
    for (int half = 1, stride = kN / 2; half < kCacheBlock; half *= 2, stride /= 2) {
      stage(x, twiddles, block, block + kCacheBlock, half, stride);
    }
  }
  for (int half = kCacheBlock, stride = kN / 2 / kCacheBlock; half < kN; half *= 2, stride /= 2) {
    stage(x, twiddles, 0, kN, half, stride);
  }
}

}  // namespace wexa::detect
