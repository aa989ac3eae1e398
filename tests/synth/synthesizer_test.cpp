/*
 * Checks the whole path from options through samples and transform to scaled records and files.
 * Most tests read the records in memory through record_powers, where noise has a mean power of 1
 * per bin and a line's power follows from its SNR. The last two run synthesize itself and look at
 * the files and at the result it returns.
 */
#include "synth/synthesizer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/temp_folder.hpp"
#include "synth/baseband.hpp"
#include "synth/keying.hpp"

namespace wexa::synth {
namespace {

SynthOptions options_for(std::vector<std::string> arguments) {
  // A test that writes files gives its own --out, which must be the first argument to be noticed
  // here.
  if (arguments.empty() || arguments.front() != "--out") {
    arguments.insert(arguments.begin(), {"--out", "unused.txt"});
  }
  const ParsedCommandLine parsed = parse_command_line(arguments);
  EXPECT_EQ(parsed.action, ParsedCommandLine::Action::Generate) << parsed.error;
  return parsed.options;
}

// [power] of every record, as the file holds them.
std::vector<double> record_powers(const SynthOptions& options) {
  const SpanLayout layout = layout_of(options);
  const std::optional<TransformBuffer> transform = spectrum_transform(options, layout);
  EXPECT_TRUE(transform.has_value());
  std::vector<double> powers;
  const float scale = record_scale(layout);
  for (std::int64_t j = 0; j < layout.bins; ++j) {
    // The transform is in its own order, so each record is looked up through position_of_record
    // and then scaled.
    const std::complex<float> bin = transform->data()[layout.position_of_record(j)] * scale;
    powers.push_back(std::norm(std::complex<double>(bin)));
  }
  return powers;
}

// Nine decimals keep the rounding within 5e-10 Hz, about a millionth of a bin. The six of
// std::to_string could miss a bin's centre by a thousandth, and the leak into the next record
// would then reach about 1e-6 of the line, the limit tested below.
std::string hz(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9f", value);
  return text;
}

TEST(Synthesizer, SteadyCarrierLandsInTheRecordOfItsFrequency) {
  const double df = static_cast<double>(12000.385f / 25165824.0f);
  struct Case {
    std::int64_t bins;
    double offset_bins;  // from fc
    std::int64_t record;
  };
  // The record is bins / 2 plus the offset. For 4095 bins that is 2047.5, so a line needs an
  // offset ending in .5 to hit a bin's centre: 2047.5 + 0.5 = 2048.
  const Case cases[] = {
      {4096, 0.0, 2048},    {4096, 37.0, 2085}, {4096, -100.0, 1948},
      {4096, 1500.0, 3548}, {4095, 0.5, 2048},  {4095, -2046.5, 1},
  };
  for (const Case& c : cases) {
    const SynthOptions options =
        options_for({"--bins", std::to_string(c.bins), "--no-noise", "--carrier",
                     hz(137549.986 + c.offset_bins * df) + ",-30"});
    const std::vector<double> powers = record_powers(options);
    // -30 dB is 0.001 of the noise in 2500 Hz, which is about 5.24 million bins of power 1, so the
    // line's record holds about 5243.
    const double expected = std::pow(10.0, -3.0) * kNoiseBandwidthHz / df;
    EXPECT_NEAR(powers[static_cast<std::size_t>(c.record)] / expected, 1.0, 1e-3)
        << c.bins << " bins, " << c.offset_bins;
    double elsewhere = 0.0;
    for (std::size_t j = 0; j < powers.size(); ++j) {
      if (j != static_cast<std::size_t>(c.record)) elsewhere = std::max(elsewhere, powers[j]);
    }
    EXPECT_LT(elsewhere, 1e-6 * expected) << c.bins << " bins, " << c.offset_bins;
  }
}

TEST(Synthesizer, NoiseHasUnitPowerPerBinAndCarrierStandsAtItsSnr) {
  const double df = static_cast<double>(12000.385f / 25165824.0f);
  const SynthOptions options = options_for(
      {"--bins", "65536", "--seed", "3", "--carrier", hz(137549.986 + 1000 * df) + ",-30"});
  const std::vector<double> powers = record_powers(options);
  double noise = 0.0;
  // Record 33768 is 32768 + 1000, the carrier's own; it is left out of the mean.
  for (std::size_t j = 0; j < powers.size(); ++j) noise += j == 33768 ? 0.0 : powers[j];
  noise /= static_cast<double>(powers.size() - 1);
  EXPECT_NEAR(noise, 1.0, 0.02);
  // Line power over the noise power in 2500 Hz, which is 2500 / df bins.
  const double snr_db = 10.0 * std::log10(powers[33768] / (noise * kNoiseBandwidthHz / df));
  // The noise in the carrier's own bin has an amplitude of about 1 against the line's 72, which
  // can shift the result by some 0.12 dB, so the tolerance is wide.
  EXPECT_NEAR(snr_db, -30.0, 0.3);
}

TEST(Synthesizer, BeaconEnergyIsItsPowerWhileKeyedOn) {
  const SynthOptions options =
      options_for({"--bins", "65536", "--no-noise", "--beacon", "Q1XYZ,137550.1,-35,20"});
  const SpanLayout layout = layout_of(options);
  const std::vector<double> powers = record_powers(options);
  // Keying spreads the beacon over many records, so no single one shows its strength. The sum over
  // all records must equal the sum over all samples: amplitude squared times the number of samples
  // keyed on.
  double energy = 0.0;
  for (const double power : powers) energy += power;
  const std::string chips = transmission_chips("Q1XYZ");
  std::int64_t on = 0;
  const double fs = layout.sample_rate_hz();
  for (std::int64_t n = 0; n < layout.bins; ++n) {
    const double chip = (static_cast<double>(n) / fs - 20.0) / 8.192;
    if (chip >= 0.0 && chip < 240.0) {
      on += chips[static_cast<std::size_t>(chip)] == '1' ? 1 : 0;
    }
  }
  const double amplitude = line_amplitude(-35.0, layout);
  // With some 30000 samples keyed on, one sample too many changes the ratio by about 3e-5, so the
  // tolerance allows for few errors at the chip edges.
  EXPECT_NEAR(energy / (amplitude * amplitude * static_cast<double>(on)), 1.0, 1e-4);
}

TEST(Synthesizer, WritesSpectrumAndTruthRepeatably) {
  testing::TempFolder folder;
  const auto run = [&](const std::string& name) {
    const SynthOptions options = options_for(
        {"--out", folder.file(name).string(), "--truth", folder.file(name + ".truth").string(),
         "--bins", "2048", "--seed", "5", "--beacon", "Q1XYZ,137550,-30,-50"});
    EXPECT_EQ(synthesize(options), SynthResult::Written);
    return folder.read(name);
  };
  // The same seed must give the same bytes under another file name.
  const std::string first = run("a.txt");
  EXPECT_EQ(first, run("b.txt"));
  EXPECT_EQ(first.substr(0, first.find('\n') + 1), "20261222 120000 12000.385 25165824\r\n");
  std::size_t lines = 0;
  for (const char c : first) lines += c == '\n' ? 1 : 0;
  EXPECT_EQ(lines, 1u + 2048u);
  // The span lasts 2097.08 s around 12:00:00, so it begins at 11:42:31 and the beacon 50 s
  // earlier, at 11:41:41. Its 240 chips take 1966.08 s, up to 12:14:27, and the report follows 29
  // s later. The lost 50 s leave 97 percent covered.
  EXPECT_EQ(folder.read("a.txt.truth"),
            "# call freq_hz snr_db start_date start_time end_date end_time report_date "
            "report_time coverage_pct\r\n"
            "Q1XYZ 137550.000 -30.0 2026-12-22 11:41:41 2026-12-22 12:14:27 2026-12-22 "
            "12:14:56 97\r\n");
}

TEST(Synthesizer, UnwritableSpectrumLeavesNoFile) {
  testing::TempFolder folder;
  // The folder "missing" is not created by the test, so the file in it cannot be opened.
  const SynthOptions options =
      options_for({"--out", folder.file("missing/a.txt").string(), "--bins", "2048"});
  EXPECT_EQ(synthesize(options), SynthResult::CannotWriteSpectrum);
  EXPECT_FALSE(folder.exists("missing/a.txt"));

  // Here the spectrum's path is good and the truth's is not; the result must name the file that
  // failed.
  const SynthOptions truth_elsewhere =
      options_for({"--out", folder.file("a.txt").string(), "--truth",
                   folder.file("missing/t.txt").string(), "--bins", "2048"});
  EXPECT_EQ(synthesize(truth_elsewhere), SynthResult::CannotWriteTruth);
}

}  // namespace
}  // namespace wexa::synth
