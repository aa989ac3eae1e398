/*
 * Builds the signal by adding one Tone per line to a shared sample buffer. add_signals draws a
 * phase for each line from a single generator; beacons go to add_beacon, which keys the tone by
 * its chips, while carriers and comb lines go to add_steady_line, which keeps it on for the whole
 * span. The noise comes last, from its own stream.
 */
#include "synth/baseband.hpp"

#include <cmath>

#include "synth/gaussian_noise.hpp"
#include "synth/keying.hpp"
#include "synth/tone.hpp"

namespace wexa::synth {
namespace {

// Separate streams, so the noise of a seed is the same whatever lines are added.
constexpr std::uint64_t kPhaseStream = 1;
constexpr std::uint64_t kNoiseStream = 2;

void add_beacon(const BeaconSpec& beacon, double phase, const SpanLayout& layout,
                std::complex<float>* samples) {
  const double chip_s = chip_seconds(beacon.opspeed);
  // The reference time for frequency and drift is the middle of the transmission, even if that
  // lies outside the span: at opspeed 32 a start of 60 s gives 60 + 120 * 8.192 = 1043.04 s.
  const double middle_s = beacon.start_s + 0.5 * kTransmissionChips * chip_s;
  const Tone tone = line_tone(layout, line_amplitude(beacon.snr_db, layout), phase, beacon.freq_hz,
                              middle_s, beacon.drift_hz_per_h);
  const std::string chips = transmission_chips(beacon.call);
  for (const SampleRun run :
       keyed_runs(chips, beacon.start_s, chip_s, layout.sample_rate_hz(), layout.bins)) {
    add_tone(samples, run, tone);
  }
}

void add_steady_line(double freq_hz, double snr_db, double drift_hz_per_h, double phase,
                     const SpanLayout& layout, std::complex<float>* samples) {
  const Tone tone = line_tone(layout, line_amplitude(snr_db, layout), phase, freq_hz,
                              0.5 * layout.span_s(), drift_hz_per_h);
  add_tone(samples, SampleRun{0, layout.bins}, tone);
}

void add_comb(const LoranSpec& loran, GaussianSource& phases, const SpanLayout& layout,
              std::complex<float>* samples) {
  const double spacing_hz = 50000.0 / loran.gri;
  const auto first = static_cast<std::int64_t>(std::ceil(layout.lowest_hz() / spacing_hz));
  const auto last = static_cast<std::int64_t>(std::floor(layout.highest_hz() / spacing_hz));
  for (std::int64_t harmonic = first; harmonic <= last; ++harmonic) {
    add_steady_line(static_cast<double>(harmonic) * spacing_hz, loran.snr_db, 0.0, phases.uniform(),
                    layout, samples);
  }
}

}  // namespace

double line_amplitude(double snr_db, const SpanLayout& layout) {
  // At 500 samples/s this is 2500 / 500 = 5, so a line of 0 dB gets the amplitude sqrt(5) = 2.236.
  const double noise_in_band = kNoisePowerPerSample * kNoiseBandwidthHz / layout.sample_rate_hz();
  return std::sqrt(std::pow(10.0, snr_db / 10.0) * noise_in_band);
}

void add_signals(const SynthOptions& options, const SpanLayout& layout,
                 std::complex<float>* samples) {
  // Phases are drawn in the order beacons, carriers, comb lines; adding a beacon therefore shifts
  // the phases of the lines after it, but not the noise.
  GaussianSource phases(stream_seed(options.seed, kPhaseStream));
  for (const BeaconSpec& beacon : options.beacons) {
    add_beacon(beacon, phases.uniform(), layout, samples);
  }
  for (const CarrierSpec& carrier : options.carriers) {
    add_steady_line(carrier.freq_hz, carrier.snr_db, carrier.drift_hz_per_h, phases.uniform(),
                    layout, samples);
  }
  for (const LoranSpec& loran : options.lorans) add_comb(loran, phases, layout, samples);
  if (options.noise) {
    add_noise(samples, layout.bins, stream_seed(options.seed, kNoiseStream), kNoisePowerPerSample);
  }
}

}  // namespace wexa::synth
