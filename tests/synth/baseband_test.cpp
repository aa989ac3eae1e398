/*
 * Checks the time-domain samples before any transform: when a beacon is on, how strong the noise
 * is and how a line's amplitude follows from its SNR. The options come from the real command-line
 * parser, and the samples stay in memory. Expected values are worked out afresh from the sample
 * rate and the chip pattern.
 */
#include "synth/baseband.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "synth/keying.hpp"

namespace wexa::synth {
namespace {

// Adds the required --out, whose file is not written here. EXPECT is used because a fatal ASSERT
// cannot stand in a function that returns a value.
SynthOptions options_for(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"--out", "unused.txt"});
  const ParsedCommandLine parsed = parse_command_line(arguments);
  EXPECT_EQ(parsed.action, ParsedCommandLine::Action::Generate) << parsed.error;
  return parsed.options;
}

std::vector<std::complex<float>> baseband(const SynthOptions& options) {
  const SpanLayout layout = layout_of(options);
  std::vector<std::complex<float>> samples(static_cast<std::size_t>(layout.bins));
  add_signals(options, layout, samples.data());
  return samples;
}

TEST(Baseband, BeaconIsKeyedOnExactlyDuringItsOneChips) {
  // 2^16 samples over 2097 s: 31.25 samples per second, 256 per 8.192 s chip.
  const SynthOptions options =
      options_for({"--bins", "65536", "--no-noise", "--beacon", "Q1XYZ,137550,-30,100"});
  const SpanLayout layout = layout_of(options);
  const std::vector<std::complex<float>> samples = baseband(options);
  const double amplitude = line_amplitude(-30.0, layout);
  const std::string chips = transmission_chips("Q1XYZ");
  const double fs = layout.sample_rate_hz();

  std::int64_t on = 0;
  for (std::int64_t n = 0; n < layout.bins; ++n) {
    // Chip position of sample n, counted from the start at 100 s. At about 31.25 samples per
    // second chip 0 begins near sample 3125 and chip 1 near 3381. All 240 chips end at about 2066
    // s, inside the span.
    const double chip = (static_cast<double>(n) / fs - 100.0) / 8.192;
    const bool keyed = chip >= 0.0 && chip < 240.0 && chips[static_cast<std::size_t>(chip)] == '1';
    const double magnitude = std::abs(std::complex<double>(samples[n]));
    ASSERT_NEAR(magnitude, keyed ? amplitude : 0.0, 1e-5 * amplitude) << "sample " << n;
    on += keyed ? 1 : 0;
  }
  EXPECT_GT(on, 100 * 256);  // most of the 120 or so '1' chips lie inside the span
}

TEST(Baseband, NoiseHasUnitPowerAndDependsOnlyOnTheSeed) {
  const SynthOptions plain = options_for({"--bins", "65536", "--seed", "7"});
  const SynthOptions with_line =
      options_for({"--bins", "65536", "--seed", "7", "--carrier", "137550,-60"});
  const std::vector<std::complex<float>> noise = baseband(plain);
  double power = 0.0;
  for (const auto sample : noise) power += std::norm(std::complex<double>(sample));
  EXPECT_NEAR(power / 65536.0, kNoisePowerPerSample, 0.02);

  // Adding a line leaves the noise as it was; another seed changes it.
  const std::vector<std::complex<float>> noise_and_line = baseband(with_line);
  const double amplitude = line_amplitude(-60.0, layout_of(with_line));
  for (std::size_t n = 0; n < 1000; ++n) {
    // Both runs share a seed, so the difference is the line alone, whose magnitude is constant
    // whatever its phase.
    ASSERT_NEAR(std::abs(noise_and_line[n] - noise[n]), amplitude, 1e-5);
  }
  SynthOptions other_seed = plain;
  other_seed.seed = 8;
  EXPECT_NE(baseband(other_seed)[0], noise[0]);
}

TEST(Baseband, LineAmplitudeFollowsTheSnrIn2500Hz) {
  const SpanLayout layout{1 << 20, 12000.384765625 / 25165824.0, 137549.986};
  // The layout gives 12000.384765625 / 24, about 500 samples per second, so noise in 2500 Hz is
  // about 5 times the power per sample. At 0 dB the squared amplitude must equal that.
  const double noise_in_2500_hz = kNoisePowerPerSample * 2500.0 / layout.sample_rate_hz();
  for (const double snr_db : {-50.0, -40.0, 0.0, 10.0}) {
    const double amplitude = line_amplitude(snr_db, layout);
    EXPECT_NEAR(10.0 * std::log10(amplitude * amplitude / noise_in_2500_hz), snr_db, 1e-9);
  }
}

}  // namespace
}  // namespace wexa::synth
