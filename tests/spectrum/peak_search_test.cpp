#include "spectrum/peak_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <span>
#include <vector>

#include "support/temp_folder.hpp"

namespace wexa::spectrum {

void PrintTo(const Candidate& c, std::ostream* out) {
  *out << "{bin " << c.bin << ", margin " << c.margin << ", lo " << c.lo << ", hi " << c.hi << "}";
}

namespace {

using wexa::testing::TempFolder;

// Records whose powers are exact in float: re*re + im*im.
constexpr Record kZero{0.0f, 0.0f};
constexpr Record kOne{1.0f, 0.0f};  // power 1, the usual background

using Spectrum = std::vector<Record>;

void fill(Spectrum& spectrum, int first, int count, Record record) {
  std::fill_n(spectrum.begin() + first, count, record);
}

// Bit for bit, so that a NaN margin would count as equal to itself.
bool same_list(const CandidateList& a, const CandidateList& b) {
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(), [](const Candidate& x, const Candidate& y) {
        return x.bin == y.bin && x.lo == y.lo && x.hi == y.hi &&
               std::bit_cast<std::uint32_t>(x.margin) == std::bit_cast<std::uint32_t>(y.margin);
      });
}

// The search fed as the conversion feeds it: the floats in batches of random
// sizes, cutting records anywhere.
CandidateList fed_search(const Spectrum& spectrum, const Settings& settings) {
  std::vector<float> fields;
  for (const Record& r : spectrum) fields.insert(fields.end(), {r.re, r.im});
  std::mt19937 rng(static_cast<unsigned>(spectrum.size()));
  std::uniform_int_distribution<std::size_t> batch(0, 3001);
  PeakFeed feed(settings);
  for (std::size_t at = 0; at < fields.size();) {
    const std::size_t count = std::min(batch(rng), fields.size() - at);
    feed.take(std::span(fields).subspan(at, count));
    at += count;
  }
  EXPECT_EQ(feed.records(), static_cast<std::int64_t>(spectrum.size()));
  return feed.finish(static_cast<std::int32_t>(spectrum.size()));
}

// The search of the store read back, checked against the fed search: every
// case here holds for both.
CandidateList search(const Spectrum& spectrum, const Settings& settings) {
  TempFolder folder;
  {
    StoreWriter writer(folder.file("fft.dat"));
    for (const Record& r : spectrum) writer.append(r.re, r.im);
  }
  SpectrumStore store(folder.file("fft.dat"));
  CandidateList list = search_peaks(store, settings);
  EXPECT_TRUE(same_list(fed_search(spectrum, settings), list));
  return list;
}

// Only the narrow detector can fire.
Settings narrow_only(float threshold_db, int ns1 = 5) {
  Settings settings;
  settings.thresholddbc = threshold_db;
  settings.thresholddbi = 200.0f;
  settings.ns1 = static_cast<std::int16_t>(ns1);
  return settings;
}

bool has_bin(const CandidateList& list, int bin) {
  return std::any_of(list.begin(), list.end(), [&](const Candidate& c) { return c.bin == bin; });
}

// A bin of power 100 on a background of 1 (threshold 10 dB): the 2-bin
// windows at x-1 and x tie, so the centre is x-1; the edges, where a 2-bin sum
// drops below (0.1*(50.5-1)+1)*2, lie one bin below and two above.
TEST(PeakSearch, IsolatedLineIsRefinedToCentreEdgesAndMargin) {
  struct Case {
    int line;
    const char* why;
  };
  const Case cases[] = {
      {2000, "plain"},
      {17916, "windows straddle the rebase of the sums at position 16384"},
      {20000 - 600, "close to the end"},
  };
  for (const Case& c : cases) {
    Spectrum spectrum(20000, kOne);
    spectrum[c.line] = {10.0f, 0.0f};
    const CandidateList list = search(spectrum, narrow_only(10.0f));
    ASSERT_EQ(list.size(), 1u) << c.why;
    EXPECT_EQ(list[0], (Candidate{c.line - 1, 10.9f / 10.0f, -1, 2})) << c.why;
  }
}

// On a silent spectrum only bin x gives the noise level a value: a probe bin
// at x + d is seen (ns1 = 1, so at positions x+d-1 and x+d) only where x falls
// into the noise window, i.e. at positions x-512 ... x-257 and x+256 ... x+511.
TEST(PeakSearch, NoiseWindowLeavesOutTheBinsAroundThePosition) {
  struct Case {
    int offset;
    bool seen;
  };
  const Case cases[] = {{-513, false}, {-512, true}, {-256, true}, {-255, false},
                        {255, false},  {256, true},  {512, true},  {513, false}};
  const int x = 2000;
  for (const Case& c : cases) {
    Spectrum spectrum(4096, kZero);
    spectrum[x] = kOne;
    spectrum[x + c.offset] = kOne;
    const CandidateList list = search(spectrum, narrow_only(6.0f, 1));
    EXPECT_EQ(has_bin(list, x + c.offset - 1), c.seen) << "offset " << c.offset;
  }
}

// Threshold 10, release 8, ns1 = 1: a run of ten bins at power 16, ten at the
// middle power, ten at 16 again.
TEST(PeakSearch, TrackHoldsDownToEightTenthsOfTheThreshold) {
  struct Case {
    Record outer;
    Record middle;
    std::size_t candidates;
    const char* why;
  };
  const Case cases[] = {
      {{4.0f, 0.0f}, {3.0f, 0.0f}, 1, "9: below the threshold, above the release"},
      {{4.0f, 0.0f}, {2.0f, 2.0f}, 1, "8: exactly the release level holds"},
      {{4.0f, 0.0f}, {2.75f, 0.0f}, 2, "7.5625: below the release completes"},
      {{3.125f, 0.0f}, {3.125f, 0.0f}, 0, "9.765625 throughout never starts a track"},
  };
  for (const Case& c : cases) {
    Spectrum spectrum(4096, kOne);
    fill(spectrum, 2000, 10, c.outer);
    fill(spectrum, 2010, 10, c.middle);
    fill(spectrum, 2020, 10, c.outer);
    EXPECT_EQ(search(spectrum, narrow_only(10.0f, 1)).size(), c.candidates) << c.why;
  }
}

// A line of power 1024 at c with skirts of power 64 below and 81 above:
// the 2-bin sums fall below the edge level only where a skirt meets the
// background, so the skirt widths set the edges until the 250-bin limit.
TEST(PeakSearch, EdgesAreSoughtWithin250Bins) {
  struct Case {
    int skirt_below;
    int skirt_above;
    std::int16_t lo;
    std::int16_t hi;
  };
  const Case cases[] = {
      {248, 249, -249, 249},
      {249, 250, -250, 250},  // found on the last bin searched
      {250, 251, -250, 250},  // not found
  };
  const int c = 3000;
  for (const Case& e : cases) {
    Spectrum spectrum(8192, kOne);
    fill(spectrum, c - e.skirt_below, e.skirt_below, {8.0f, 0.0f});
    fill(spectrum, c + 1, e.skirt_above, {9.0f, 0.0f});
    spectrum[c] = {32.0f, 0.0f};
    const CandidateList list = search(spectrum, narrow_only(10.0f));
    const auto line =
        std::find_if(list.begin(), list.end(), [&](const Candidate& x) { return x.bin == c; });
    ASSERT_NE(line, list.end()) << "skirts " << e.skirt_below << ", " << e.skirt_above;
    EXPECT_EQ(line->lo, e.lo) << "skirt below " << e.skirt_below;
    EXPECT_EQ(line->hi, e.hi) << "skirt above " << e.skirt_above;
  }
}

// Equal windows make both detectors see the same ratios; a sharp line ends
// both tracks at one position, and the entry is the wide one (its margin is
// over the wide threshold of 3 dB, not the narrow one of 6 dB).
TEST(PeakSearch, BothTracksCompletingTogetherGiveTheWideEntry) {
  Settings settings;
  settings.ns1 = 5;
  settings.ns2 = 5;
  settings.thresholddbc = 6.0f;
  settings.thresholddbi = 3.0f;
  Spectrum spectrum(4096, kOne);
  spectrum[2000] = {100.0f, 0.0f};
  const CandidateList list = search(spectrum, settings);
  ASSERT_EQ(list.size(), 1u);
  const auto wide_threshold = static_cast<float>(std::pow(10.0, 0.3));
  EXPECT_EQ(list[0].margin, 1000.9f / wide_threshold);
  EXPECT_EQ(list[0].bin, 1999);
}

// A broad hump (only the wide detector) below a sharp line (only the narrow
// one): the wide track stays active until its 200-bin window has passed the
// line, so its entry comes after the line's but belongs in front of it.
TEST(PeakSearch, LaterEntryWithLowerBinGoesInFront) {
  Settings settings;
  settings.thresholddbc = 10.0f;
  settings.thresholddbi = 1.0f;
  Spectrum spectrum(8192, kOne);
  const int hump = 3000;
  fill(spectrum, hump - 50, 101, {2.0f, 0.0f});
  spectrum[hump + 150] = {16.0f, 0.0f};
  const CandidateList list = search(spectrum, settings);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_GE(list[0].bin, hump - 50);
  EXPECT_LE(list[0].bin, hump + 50);
  EXPECT_EQ(list[1].bin, hump + 149);
}

// A comb of 600 lines, alternately strong and weak (weak: within 1.25 times
// the threshold of 1.2 dB), gives 600 entries. Lines added far above it push
// the list to 601: every margin is divided by 1.25, the weak entries leave,
// and the thresholds stay raised, so a later line of ratio 1.525 is not found
// and a strong one gets its margin over the raised threshold.
TEST(PeakSearch, ListAbove600EntriesIsThinnedAndThresholdsRise) {
  const int first = 1024;
  const int spacing = 32;
  Spectrum comb(26000, kOne);
  for (int n = 0; n < 600; ++n) {
    comb[first + n * spacing] = n % 2 == 0 ? Record{10.0f, 0.0f} : Record{6.0f, 0.0f};
  }
  const Settings settings = narrow_only(1.2f);
  const CandidateList before = search(comb, settings);
  ASSERT_EQ(before.size(), 600u);

  const int last = first + 599 * spacing;
  Spectrum flood = comb;
  flood[last + 1100] = {10.0f, 0.0f};  // the 601st entry, ratio 10.9
  flood[last + 2200] = {2.5f, 0.0f};   // ratio 1.525
  flood[last + 3300] = {10.0f, 0.0f};  // ratio 10.9
  const CandidateList after = search(flood, settings);

  CandidateList expected;
  for (Candidate entry : before) {
    entry.margin = entry.margin / 1.25f;
    if (entry.margin > 1.0f) expected.push_back(entry);
  }
  ASSERT_LT(expected.size(), 600u);  // the weak half did fall out
  const auto threshold = static_cast<float>(std::pow(10.0, static_cast<double>(1.2f) / 10.0));
  expected.push_back({last + 1100 - 1, 10.9f / threshold / 1.25f, -1, 2});
  expected.push_back({last + 3300 - 1, 10.9f / (threshold * 1.25f), -1, 2});
  EXPECT_EQ(after, expected);
}

// A 0 dB threshold on a flat background keeps the track active from the
// start; after the line it holds at ratio 1 until a silent stretch ends it.
// However long after its best bin the track completes, the refinement sees
// the true sums around the line.
TEST(PeakSearch, LateCompletionRefinesOnTheTrueSums) {
  struct Case {
    int line;
    int silence_after;  // [bins] from the line to the silent stretch
    int nrec;
    const char* why;
  };
  const Case cases[] = {
      {2000, 600, 10500, "completes within the ring's reach"},
      {2000, 7500, 10500, "completes after the ring has moved on"},
      {9000, 7500, 17500, "moved on, with a rebase of the sums in between"},
  };
  for (const Case& c : cases) {
    Spectrum spectrum(static_cast<std::size_t>(c.nrec), kOne);
    spectrum[c.line] = {10.0f, 0.0f};
    fill(spectrum, c.line + c.silence_after, c.nrec - c.line - c.silence_after, kZero);
    const CandidateList list = search(spectrum, narrow_only(0.0f));
    ASSERT_EQ(list.size(), 1u) << c.why;
    EXPECT_EQ(list[0], (Candidate{c.line - 1, 10.9f, -1, 2})) << c.why;
  }
}

// The last position's noise window ends one bin past the last record, which
// holds no power: a line still in view there keeps its track open.
TEST(PeakSearch, TrackStillActiveAtTheLastPositionIsNotCompleted) {
  struct Case {
    int from_end;  // [bins] nrec - line
    std::size_t candidates;
  };
  const Case cases[] = {{514, 0}, {530, 1}};
  for (const Case& c : cases) {
    Spectrum spectrum(4096, kOne);
    spectrum[4096 - c.from_end] = {10.0f, 0.0f};
    EXPECT_EQ(search(spectrum, narrow_only(10.0f)).size(), c.candidates) << c.from_end;
  }
}

// A threshold of 400 dB is infinite as a float, and so is a ratio whose
// quotient overflows: a line of power 1e10 over a noise level of 1e-30 still
// reaches it.
TEST(PeakSearch, InfiniteThresholdIsReachedByAnInfiniteRatio) {
  Spectrum spectrum(4096, {1e-15f, 0.0f});
  spectrum[2000] = {1e5f, 0.0f};
  EXPECT_TRUE(has_bin(search(spectrum, narrow_only(400.0f, 1)), 1999));
}

TEST(PeakSearch, HalfWidthsOutsideTheRingAreClamped) {
  struct Case {
    int ns1, ns2;
    int clamped_ns1, clamped_ns2;
  };
  const Case cases[] = {{0, 100, 1, 100}, {-7, 100, 1, 100}, {5, 600, 5, 512}, {5, 0, 5, 1}};
  Spectrum spectrum(8192, kOne);
  fill(spectrum, 3000, 40, {3.0f, 0.0f});
  spectrum[4000] = {10.0f, 0.0f};
  for (const Case& c : cases) {
    Settings given;
    given.ns1 = static_cast<std::int16_t>(c.ns1);
    given.ns2 = static_cast<std::int16_t>(c.ns2);
    Settings clamped;
    clamped.ns1 = static_cast<std::int16_t>(c.clamped_ns1);
    clamped.ns2 = static_cast<std::int16_t>(c.clamped_ns2);
    const CandidateList expected = search(spectrum, clamped);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(search(spectrum, given), expected) << c.ns1 << ", " << c.ns2;
  }
}

// Random noise with lines, of lengths around where the fill of the ring and
// the end of the spectrum meet, and long enough to rebase the sums.
TEST(PeakSearch, FedSearchMatchesTheStoreOnRandomSpectra) {
  std::mt19937 rng(7);
  std::normal_distribution<float> noise(0.0f, 1.0f);
  std::uniform_real_distribution<float> strength(2.0f, 30.0f);
  for (const int length : {0, 1, 1023, 1024, 1025, 2047, 2048, 2049, 3583, 3584, 3585, 70000}) {
    Spectrum spectrum(static_cast<std::size_t>(length));
    for (Record& r : spectrum) r = {noise(rng), noise(rng)};
    for (int line = 0; line < length / 500; ++line) {
      spectrum[static_cast<std::size_t>(rng() % static_cast<unsigned>(length))].re = strength(rng);
    }
    const CandidateList list = search(spectrum, narrow_only(8.0f, 3));
    if (length == 70000) {
      EXPECT_FALSE(list.empty());
    }
  }
}

TEST(PeakSearch, StoresWithoutScanPositionsGiveNoCandidates) {
  Spectrum short_store(1023, kOne);
  short_store[500] = {100.0f, 0.0f};
  EXPECT_TRUE(search(short_store, Settings{}).empty());

  TempFolder folder;
  SpectrumStore missing(folder.file("absent.dat"));
  EXPECT_TRUE(search_peaks(missing, Settings{}).empty());
}

TEST(PeakSearch, NonFinitePowersGiveAnOrderedBoundedList) {
  Spectrum spectrum(40000, kOne);
  spectrum[3000] = {std::numeric_limits<float>::quiet_NaN(), 0.0f};
  spectrum[9000] = {std::numeric_limits<float>::infinity(), 0.0f};
  spectrum[12000] = {3e38f, 3e38f};
  spectrum[20000] = {10.0f, 0.0f};
  spectrum[30000] = {10.0f, 0.0f};
  const CandidateList list = search(spectrum, narrow_only(10.0f));
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                             [](const Candidate& a, const Candidate& b) { return a.bin < b.bin; }));
  for (const Candidate& c : list) {
    EXPECT_GE(c.lo, -250);
    EXPECT_LE(c.lo, 0);
    EXPECT_GE(c.hi, 0);
    EXPECT_LE(c.hi, 250);
  }
  // The rebase at position 16384 restarts the poisoned sums: later lines are found again.
  EXPECT_TRUE(has_bin(list, 19999));
  EXPECT_TRUE(has_bin(list, 29999));
}

}  // namespace
}  // namespace wexa::spectrum
