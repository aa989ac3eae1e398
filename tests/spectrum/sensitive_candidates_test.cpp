#include "spectrum/sensitive_candidates.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "support/temp_folder.hpp"

namespace wexa::spectrum {
namespace {

using wexa::testing::TempFolder;
using Complex = std::complex<double>;

// X(f) of x(n) = e^(2 pi i g n / L), evaluated directly at any frequency f [bins].
Complex direct_dft(double tone_bins, double f_bins, int length) {
  Complex sum = 0.0;
  for (int n = 0; n < length; ++n) {
    sum += std::polar(1.0, 2.0 * std::numbers::pi * (tone_bins - f_bins) * n / length);
  }
  return sum;
}

TEST(HalfBinValue, MatchesTheDirectTransformHalfABinUp) {
  constexpr int kLength = 4096;
  constexpr int k = 100;
  const auto h_at = [&](double tone) {
    return half_bin_value(direct_dft(tone, k - 1, kLength), direct_dft(tone, k, kLength),
                          direct_dft(tone, k + 1, kLength), direct_dft(tone, k + 2, kLength));
  };
  // A tone on the half bin: the four terms hold kHalfBinNoiseGain of its value.
  const Complex exact = direct_dft(k + 0.5, k + 0.5, kLength);
  EXPECT_NEAR(std::abs(h_at(k + 0.5)) / std::abs(exact), kHalfBinNoiseGain, 2e-3);
  // Near the half bin the four-term value follows the direct one within a few per cent,
  // while the bin itself has lost 3.9 dB.
  for (const double tone : {k + 0.4, k + 0.5, k + 0.6}) {
    const double direct = std::abs(direct_dft(tone, k + 0.5, kLength));
    EXPECT_NEAR(std::abs(h_at(tone)) / direct, kHalfBinNoiseGain, 0.03) << tone;
  }
  EXPECT_NEAR(std::norm(direct_dft(k + 0.5, k, kLength)) / std::norm(exact),
              4.0 / (std::numbers::pi * std::numbers::pi), 1e-3);
}

TEST(HalfBinValue, NoiseGainIsTheEnergyOfTheFourWeights) {
  double energy = 0.0;
  for (int term = 0; term < 4; ++term) {
    Complex x[4] = {0.0, 0.0, 0.0, 0.0};
    x[term] = 1.0;
    energy += std::norm(half_bin_value(x[0], x[1], x[2], x[3]));
  }
  EXPECT_NEAR(energy, kHalfBinNoiseGain, 1e-4);
}

struct Line {
  int bin;
  double power;
  double offset_bins = 0.0;  // 0.5: between bin and bin + 1
};

// Unit-power noise with lines added through the rectangular window's kernel,
// e^(-i pi x) sinc(x), as the transform of a tone that starts at sample 0 gives it.
CandidateList candidates_of(int nrec, const std::vector<Line>& lines, int count) {
  std::mt19937 random(7);
  std::normal_distribution<float> gauss(0.0f, std::sqrt(0.5f));
  std::vector<Complex> bins(static_cast<std::size_t>(nrec));
  for (Complex& b : bins) b = {gauss(random), gauss(random)};
  for (const Line& line : lines) {
    for (int d = -40; d <= 40; ++d) {
      const double x = d - line.offset_bins;
      const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
      bins[static_cast<std::size_t>(line.bin + d)] +=
          std::sqrt(line.power) * sinc * std::polar(1.0, -std::numbers::pi * x);
    }
  }
  TempFolder folder;
  {
    StoreWriter writer(folder.file("fft.dat"));
    for (const Complex& b : bins) {
      writer.append(static_cast<float>(b.real()), static_cast<float>(b.imag()));
    }
  }
  SpectrumStore store(folder.file("fft.dat"));
  return find_sensitive_candidates(store, count);
}

TEST(SensitiveCandidates, TakesTheStrongestLinesSpacedAndAscending) {
  const CandidateList found = candidates_of(
      8192, {{3000, 400.0}, {3002, 300.0}, {5000, 200.0, 0.5}, {6000, 100.0}, {2000, 50.0}}, 4);
  // 3002 lies within 3 bins of 3000 and goes.
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].bin, 2000);
  EXPECT_EQ(found[1].bin, 3000);
  EXPECT_EQ(found[2].bin, 5000);
  EXPECT_EQ(found[3].bin, 6000);
  EXPECT_EQ(found[2].hi, 1) << "the half-bin value wins between 5000 and 5001";
  EXPECT_EQ(found[1].hi, 0);
  EXPECT_NEAR(10.0 * std::log10(found[1].margin), 10.0 * std::log10(401.0), 0.5);
  // On the half bin the four-term value keeps 0.9006 of the power; the bin alone 4/pi^2.
  EXPECT_NEAR(10.0 * std::log10(found[2].margin), 10.0 * std::log10(0.9006 * 200.0 + 1.0), 0.5);

  // With three places the weakest line (2000) is left out.
  const CandidateList three = candidates_of(
      8192, {{3000, 400.0}, {3002, 300.0}, {5000, 200.0, 0.5}, {6000, 100.0}, {2000, 50.0}}, 3);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[0].bin, 3000);
}

TEST(SensitiveCandidates, OnlyBinsWithAWholeBlockAndNoiseWindow) {
  // Lines nearer the ends than the block and the far window reach are never taken.
  const CandidateList found = candidates_of(4096, {{100, 1e4}, {4000, 1e4}, {2048, 10.0}}, 30);
  ASSERT_FALSE(found.empty());
  for (const Candidate& c : found) {
    EXPECT_GE(c.bin, 512);
    EXPECT_LE(c.bin, 4096 - 513);
  }
  EXPECT_EQ(candidates_of(1024, {}, 30).size(), 0u) << "too short for one block";
  EXPECT_EQ(candidates_of(8192, {}, 0).size(), 0u);
  EXPECT_EQ(candidates_of(8192, {}, 30).size(), 30u) << "noise alone still gives K candidates";
}

// Every bit of the candidates of a long noise store with lines on and
// between bins (more bins than one stretch between fresh flank sums).
TEST(SensitiveCandidates, ResultsStayBitForBit) {
  const CandidateList found = candidates_of(
      20000, {{3000, 40.0}, {5000, 20.0, 0.5}, {9001, 8.0, 0.5}, {13000, 1e6}, {17500, 3.0}}, 40);
  std::uint64_t hash = 14695981039346656037ull;
  for (const Candidate& c : found) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &c.margin, sizeof bits);
    for (const std::uint64_t word :
         {std::uint64_t(c.bin), std::uint64_t(bits), std::uint64_t(c.lo), std::uint64_t(c.hi)}) {
      hash ^= word;
      hash *= 1099511628211ull;
    }
  }
  EXPECT_EQ(found.size(), 40u);
  EXPECT_EQ(hash, 6093880158415135038ull);
}

}  // namespace
}  // namespace wexa::spectrum
