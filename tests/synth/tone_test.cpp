/*
 * Checks generated tones in two ways: the samples from add_tone must follow the closed phase
 * formula in exact(), and line_tone must turn a line given in Hz and Hz per hour into matching
 * per-sample terms, which the second test converts back to Hz.
 */
#include "synth/tone.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace wexa::synth {
namespace {

// The tone's value at sample n from its definition.
std::complex<double> exact(const Tone& tone, double n) {
  // Phase is counted in cycles, so fmod can drop whole turns before the scaling by 2 pi: phase 0,
  // rate 0.49 and drift -1e-8 give 2449.385 cycles at n = 4999, of which 0.385 remains.
  const double cycles = tone.phase + tone.rate * n + 0.5 * tone.drift * n * n;
  return std::polar(tone.amplitude, 2.0 * std::numbers::pi * std::fmod(cycles, 1.0));
}

TEST(Tone, RecurrenceFollowsTheExactPhaseAcrossBlocks) {
  const Tone tones[] = {
      {1.0, 0.25, 0.1234567, 0.0},
      {0.01, 0.9, -0.3, 3e-9},  // drifting
      {2.0, 0.0, 0.49, -1e-8},
  };
  constexpr std::int64_t kSamples = 5000;
  for (const Tone& tone : tones) {
    std::vector<std::complex<float>> samples(kSamples);
    add_tone(samples.data(), {100, kSamples}, tone);
    EXPECT_EQ(samples[99], std::complex<float>(0.0f, 0.0f));
    // The first and last samples of the run, and its 1024th and 1025th (1123 and 1124).
    for (const std::int64_t n : {100, 1123, 1124, 2047, 4999}) {
      const std::complex<double> want = exact(tone, static_cast<double>(n));
      EXPECT_NEAR(samples[n].real(), want.real(), 2e-6 * tone.amplitude) << n;
      EXPECT_NEAR(samples[n].imag(), want.imag(), 2e-6 * tone.amplitude) << n;
    }
  }
}

TEST(Tone, LineToneHasItsFrequencyAtTheReferenceTime) {
  const SpanLayout layout{1024, 0.5, 1000.0};  // 512 samples/s, baseband at 1000 Hz
  const Tone tone = line_tone(layout, 1.0, 0.0, 1010.0, 600.0, 36.0);  // 0.01 Hz/s
  const double fs = layout.sample_rate_hz();
  const double n = 600.0 * fs;
  // Instantaneous rate at sample n: rate + drift * n cycles per sample.
  EXPECT_NEAR((tone.rate + tone.drift * n) * fs, 10.0, 1e-9);
  EXPECT_NEAR(tone.drift * fs * fs, 0.01, 1e-15);
}

}  // namespace
}  // namespace wexa::synth
