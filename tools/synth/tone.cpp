/*
 * Adds tones of linearly changing frequency to complex samples without a sine and cosine per
 * sample. A line given in Hz and seconds becomes a phase, rate and drift per sample, and the tone
 * is then summed into a run by repeated complex multiplication, restarting from the exact phase at
 * each block.
 */
#include "synth/tone.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wexa::synth {
namespace {

// Samples between two exact phase evaluations; keeps the rounding of the
// recurrence far below the float resolution of the samples.
constexpr std::int64_t kExactEvery = 1024;

struct Phasor {
  double re;
  double im;
};

Phasor phasor(double cycles, double magnitude) {
  // Whole turns are dropped first, so large phases still give a small angle: -0.25 cycles becomes
  // 0.75.
  const double turn = 2.0 * std::numbers::pi * (cycles - std::floor(cycles));
  return {magnitude * std::cos(turn), magnitude * std::sin(turn)};
}

Phasor times(Phasor a, Phasor b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

}  // namespace

Tone line_tone(const SpanLayout& layout, double amplitude, double phase, double freq_hz,
               double reference_s, double drift_hz_per_h) {
  const double fs = layout.sample_rate_hz();
  const double slope_hz_per_s = drift_hz_per_h / 3600.0;
  const double offset_at_zero_hz = freq_hz - layout.baseband_hz() - slope_hz_per_s * reference_s;
  return Tone{amplitude, phase, offset_at_zero_hz / fs, slope_hz_per_s / (fs * fs)};
}

void add_tone(std::complex<float>* samples, SampleRun run, const Tone& tone) {
  const Phasor step_of_step = phasor(tone.drift, 1.0);
  for (std::int64_t block = run.begin; block < run.end; block += kExactEvery) {
    const auto n0 = static_cast<double>(block);
    // The phase comes from the absolute sample number, so separate runs of one tone stay coherent.
    Phasor value = phasor(tone.phase + tone.rate * n0 + 0.5 * tone.drift * n0 * n0, tone.amplitude);
    // theta(n + 1) - theta(n) = rate + drift * (n + 1/2)
    Phasor step = phasor(tone.rate + tone.drift * (n0 + 0.5), 1.0);
    const std::int64_t last = std::min(run.end, block + kExactEvery);
    for (std::int64_t n = block; n < last; ++n) {
      samples[n] += std::complex<float>(static_cast<float>(value.re), static_cast<float>(value.im));
      // The value moves first, because the current step leads from n to n + 1.
      value = times(value, step);
      step = times(step, step_of_step);
    }
  }
}

}  // namespace wexa::synth
