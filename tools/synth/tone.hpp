#pragma once
// A complex tone of the baseband: amplitude * exp(2 pi i theta(n)) with
// theta(n) = phase + rate * n + drift * n^2 / 2 cycles at sample n, so a line
// whose frequency changes linearly with time.
#include <complex>
#include <cstdint>

#include "synth/keying.hpp"
#include "synth/span_layout.hpp"

namespace wexa::synth {

struct Tone {
  double amplitude = 0.0;  // linear, per sample
  double phase = 0.0;      // [cycles] at sample 0
  double rate = 0.0;       // [cycles/sample] at sample 0, relative to the baseband
  double drift = 0.0;      // [cycles/sample^2]
};

// The tone of a line at `freq_hz` at `reference_s` (seconds from the start of
// the span) that drifts by `drift_hz_per_h`.
Tone line_tone(const SpanLayout& layout, double amplitude, double phase, double freq_hz,
               double reference_s, double drift_hz_per_h);

// Adds the tone to samples[run.begin, run.end).
void add_tone(std::complex<float>* samples, SampleRun run, const Tone& tone);

}  // namespace wexa::synth
