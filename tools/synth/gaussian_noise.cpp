/*
 * Generates the random numbers behind noise and phases. stream_seed mixes a seed and a stream
 * number into a generator seed, and add_noise draws one normal pair per sample from a
 * GaussianSource.
 */
#include "synth/gaussian_noise.hpp"

#include <cmath>

namespace wexa::synth {

std::uint64_t stream_seed(std::uint64_t seed, std::uint64_t stream) {
  // splitmix64 of the pair: nearby seeds give unrelated streams.
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL * (stream + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::complex<double> GaussianSource::normal_pair() {
  for (;;) {
    const double u = 2.0 * uniform() - 1.0;
    const double v = 2.0 * uniform() - 1.0;
    const double s = u * u + v * v;
    // Points outside the unit circle are drawn again, so the count of uniform() calls per pair
    // varies. s = 0 has no logarithm, and s above 1 would put a negative value under the root.
    if (s > 0.0 && s < 1.0) {
      const double factor = std::sqrt(-2.0 * std::log(s) / s);
      return {u * factor, v * factor};
    }
  }
}

void add_noise(std::complex<float>* samples, std::int64_t count, std::uint64_t seed,
               double power_per_sample) {
  GaussianSource source(seed);
  // Each of re and im carries half the power.
  const double sigma = std::sqrt(0.5 * power_per_sample);
  for (std::int64_t n = 0; n < count; ++n) {
    const std::complex<double> w = source.normal_pair();
    samples[n] += std::complex<float>(static_cast<float>(sigma * w.real()),
                                      static_cast<float>(sigma * w.imag()));
  }
}

}  // namespace wexa::synth
