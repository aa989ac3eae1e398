#pragma once
// The signal model: beacons, carriers and comb lines in complex white noise,
// as the baseband samples of one span.
//
// Levels: the noise has unit power per sample, so its density is
// 1 / sample_rate_hz per Hz; a line of SNR s dB has the amplitude A with
// A^2 = 10^(s/10) * 2500 Hz / sample_rate_hz: its power (while keyed on) over
// the noise power in 2500 Hz is s dB.
#include <complex>

#include "synth/span_layout.hpp"
#include "synth/synth_options.hpp"

namespace wexa::synth {

inline constexpr double kNoiseBandwidthHz = 2500.0;
inline constexpr double kNoisePowerPerSample = 1.0;

// [linear] amplitude of a line `snr_db` above the noise in 2500 Hz.
double line_amplitude(double snr_db, const SpanLayout& layout);

// Adds every beacon, carrier and comb line of `options`, each with a random
// phase from the seed, then the noise (unless switched off). `samples` holds
// layout.bins values.
void add_signals(const SynthOptions& options, const SpanLayout& layout,
                 std::complex<float>* samples);

}  // namespace wexa::synth
