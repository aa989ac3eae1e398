/*
 * Checks transform_lanes, which transforms several independent signals in one LaneBuffer with the
 * tables of an FftEngine. Position n of a lane has its real part at lane_index(n, lane) and its
 * imaginary part four floats later. One test asks for the exact bits of a scalar float loop, the
 * other for agreement with the engine's own transform within a tolerance.
 */
#include "detect/fft_lanes.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace wexa::detect {
namespace {

// The engine's radix-2 loop with every operation in float.
void float_reference(const FftEngine& engine, std::vector<float>& x) {
  for (int k = 0; k < FftEngine::kN; ++k) {
    const int j = engine.bit_reversal()[k];
    if (j < k) {
      std::swap(x[2 * k], x[2 * j]);
      std::swap(x[2 * k + 1], x[2 * j + 1]);
    }
  }
  // Ten passes take half from 1 to 512 and stride from 512 to 1, so their product stays 512 and w
  // never leaves the twiddle table.
  for (int half = 1, stride = FftEngine::kN / 2; half < FftEngine::kN; half *= 2, stride /= 2) {
    for (int g = 0; g < FftEngine::kN; g += 2 * half) {
      for (int a = g, w = 0; a < g + half; ++a, w += stride) {
        const int b = a + half;
        // Float twiddles make each product round before the sum, unlike a loop with double
        // products, so the last bits may differ from the engine's.
        const float wre = engine.twiddles()[2 * w];
        const float wim = engine.twiddles()[2 * w + 1];
        const float tr = wre * x[2 * b] - wim * x[2 * b + 1];
        const float ti = wre * x[2 * b + 1] + wim * x[2 * b];
        x[2 * b] = x[2 * a] - tr;
        x[2 * b + 1] = x[2 * a + 1] - ti;
        x[2 * a] = tr + x[2 * a];
        x[2 * a + 1] = ti + x[2 * a + 1];
      }
    }
  }
}

TEST(FftLanesTest, EachLaneIsTheRadix2LoopInFloatBitForBit) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  // Lanes of very different size stand side by side, so a value leaking into a neighbour shows. At
  // 3e20 squares would overflow a float, but sums of 1024 values, about 3e23, fit.
  const float scales[lanes::kLanes] = {1.0f, 1e-30f, 3e20f, 0.0f};
  auto engine = std::make_unique<FftEngine>();
  auto buffer = std::make_unique<LaneBuffer>();
  std::vector<std::vector<float>> expected(lanes::kLanes, std::vector<float>(kBlockFloats));
  for (int lane = 0; lane < lanes::kLanes; ++lane) {
    for (int n = 0; n < FftEngine::kN; ++n) {
      for (int part = 0; part < 2; ++part) {
        // The forced -0 puts a negative zero in the all-zero lane whatever the draws are, so the
        // bit comparison covers the signs of zeros too.
        const float value = n == 3 && lane == 3 ? -0.0f : uniform(random) * scales[lane];
        expected[lane][2 * n + part] = value;
        (*buffer)[lane_index(n, lane) + 4 * part] = value;
      }
    }
    float_reference(*engine, expected[lane]);
  }
  transform_lanes(*engine, *buffer);
  for (int lane = 0; lane < lanes::kLanes; ++lane) {
    for (int n = 0; n < FftEngine::kN; ++n) {
      for (int part = 0; part < 2; ++part) {
        ASSERT_EQ(std::bit_cast<std::uint32_t>((*buffer)[lane_index(n, lane) + 4 * part]),
                  std::bit_cast<std::uint32_t>(expected[lane][2 * n + part]))
            << "lane " << lane << " position " << n;
      }
    }
  }
}

TEST(FftLanesTest, AgreesWithTheEngineWithinRounding) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  auto engine = std::make_unique<FftEngine>();
  auto buffer = std::make_unique<LaneBuffer>();
  for (int n = 0; n < FftEngine::kN; ++n) {
    const float re = uniform(random);
    const float im = uniform(random);
    engine->work()[2 * n] = re;
    engine->work()[2 * n + 1] = im;
    // The same signal goes into every lane, so one engine result serves as the reference for all
    // of them.
    for (int lane = 0; lane < lanes::kLanes; ++lane) {
      (*buffer)[lane_index(n, lane)] = re;
      (*buffer)[lane_index(n, lane) + 4] = im;
    }
  }
  engine->transform();
  transform_lanes(*engine, *buffer);
  for (int n = 0; n < FftEngine::kN; ++n) {
    for (int lane = 0; lane < lanes::kLanes; ++lane) {
      // Outputs are typically about sqrt(1024 / 3), or 18, in each part, so 1e-4 leaves room for
      // rounding differences but not for a wrong twiddle or position.
      ASSERT_NEAR((*buffer)[lane_index(n, lane)], engine->work()[2 * n], 1e-4) << n;
      ASSERT_NEAR((*buffer)[lane_index(n, lane) + 4], engine->work()[2 * n + 1], 1e-4) << n;
    }
  }
}

}  // namespace
}  // namespace wexa::detect
