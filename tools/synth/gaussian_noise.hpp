#pragma once
// Repeatable complex white Gaussian noise: the same seed gives the same
// samples on every platform (64-bit Mersenne Twister, polar method).
#include <complex>
#include <cstdint>
#include <random>

namespace wexa::synth {

// A seed for an independent stream `stream` of the generator seeded `seed`.
std::uint64_t stream_seed(std::uint64_t seed, std::uint64_t stream);

class GaussianSource {
 public:
  explicit GaussianSource(std::uint64_t seed) : engine_(seed) {}
  // Uniform in [0, 1).
  double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
  // Two independent standard normal values.
  std::complex<double> normal_pair();

 private:
  std::mt19937_64 engine_;
};

// Adds noise of mean power `power_per_sample` (E|w|^2) to `count` samples.
void add_noise(std::complex<float>* samples, std::int64_t count, std::uint64_t seed,
               double power_per_sample);

}  // namespace wexa::synth
