/*
 * Runs select_peaks on small hand-made candidate lists and compares the chosen bins and the
 * console text with literals. Most cases go through select(), which copies the list, hands over a
 * peak list already holding old entries and returns bins plus transcript. The cases follow the
 * order of the work: candidates near an ignored frequency or a comb line drop out first, then the
 * strongest of the rest are taken, subject to spacing and to the npm limit.
 */
#include "spectrum/peak_selection.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/memory_console.hpp"

namespace wexa::spectrum {
namespace {

// Even, so that the centre falls on a record: bin 500 lies exactly at fc.
constexpr std::int32_t kNrec = 1000;

// Bin b lies at 137598.25 + (b - 500) / 32 Hz: bin 860 at 137609.5, bin 908
// at 137611.0, bin 503 next to the 20637th line of the 7499 comb (137598.346).
Settings test_settings() {
  Settings settings;
  settings.fc = 137598.25;
  // 1/32 is exact in float, so bin 908 lies exactly 1 Hz above 137610 and tests the limit itself,
  // free of rounding.
  settings.df = 0.03125f;
  // With spacing 0 neighbours such as 501 and 502 both survive, so a missing bin in the screening
  // cases was taken out by the screening.
  settings.minpeakspacing = 0;
  return settings;
}

struct Selection {
  std::vector<std::int32_t> bins;  // of the peaks, strongest first
  std::vector<float> margins;
  std::string text;
};

// The list comes by value: each call works on its own copy, and a const list can serve several
// calls.
Selection select(CandidateList candidates, const Settings& settings) {
  // The 99 old entries must be gone after the call; one left over would show up in bins and fail
  // the comparison.
  PeakList peaks(99, Candidate{1, 1.0f, 0, 0});  // whatever the last file left
  MemoryConsole console;
  select_peaks(candidates, settings, kNrec, console, peaks);
  Selection out;
  out.text = console.transcript();
  for (const Candidate& peak : peaks) {
    out.bins.push_back(peak.bin);
    out.margins.push_back(peak.margin);
  }
  return out;
}

TEST(PeakSelection, StrongestFirstWithSpacingAndLimit) {
  struct Case {
    const char* why;
    CandidateList candidates;
    int minpeakspacing;
    int npm;
    std::vector<std::int32_t> bins;
    std::string text;
  };
  // In the text the number before '>' counts the candidates given, the second the peaks kept: four
  // candidates with npm 2 give " 4> 2 peaks found". Spacing is inclusive: 200 - 100 = 100 drops
  // the weaker, 200 - 99 = 101 keeps it.
  const Case cases[] = {
      {"exactly the spacing apart: the weaker goes",
       {{100, 2.0f, -1, 1}, {200, 3.0f, -2, 2}},
       100,
       30,
       {200},
       " 2> 1 peaks found   \n"},
      {"one bin farther: both stay",
       {{99, 2.0f, -1, 1}, {200, 3.0f, -2, 2}},
       100,
       30,
       {200, 99},
       " 2> 2 peaks found   \n"},
      {"equal margins: the lower bin first",
       {{300, 2.0f, 0, 0}, {600, 2.0f, 0, 0}, {900, 2.0f, 0, 0}},
       10,
       30,
       {300, 600, 900},
       " 3> 3 peaks found   \n"},
      {"more survivors than npm",
       {{100, 1.5f, 0, 0}, {300, 4.0f, 0, 0}, {500, 2.5f, 0, 0}, {700, 3.0f, 0, 0}},
       10,
       2,
       {300, 700},
       " 4> 2 peaks found   \n"},
      {"npm 0", {{100, 1.5f, 0, 0}}, 10, 0, {}, " 1> 0 peaks found   \n"},
      {"npm below 0", {{100, 1.5f, 0, 0}}, 10, -4, {}, " 1> 0 peaks found   \n"},
      {"a negative spacing still takes each entry once",
       {{100, 2.0f, 0, 0}, {101, 3.0f, 0, 0}},
       -5,
       30,
       {101, 100},
       " 2> 2 peaks found   \n"},
      {"no candidates", {}, 100, 30, {}, " 0> 0 peaks found   \n"},
  };
  for (const Case& c : cases) {
    Settings settings = test_settings();
    settings.minpeakspacing = static_cast<std::int16_t>(c.minpeakspacing);
    settings.npm = static_cast<std::int16_t>(c.npm);
    const Selection got = select(c.candidates, settings);
    EXPECT_EQ(got.bins, c.bins) << c.why;
    EXPECT_EQ(got.text, c.text) << c.why;
  }
}

// Calls select_peaks directly because Selection drops lo and hi; here the whole entry must arrive
// in its slot, with the stronger bin 400 ahead of 100.
TEST(PeakSelection, PeakSlotsTakeTheChosenEntries) {
  Settings settings = test_settings();
  settings.minpeakspacing = 100;
  PeakList peaks;
  CandidateList candidates{{100, 2.0f, -7, 9}, {400, 5.0f, -250, 250}};
  MemoryConsole console;
  select_peaks(candidates, settings, kNrec, console, peaks);
  EXPECT_EQ(peaks, (PeakList{{400, 5.0f, -250, 250}, {100, 2.0f, -7, 9}}));
}

TEST(PeakSelection, IgnoredFrequenciesAreScreenedOut) {
  struct Case {
    const char* why;
    double fignore;
    float ignoretol;
    std::vector<std::int16_t> gris;
    float lorantol;
    std::vector<std::int32_t> kept;
  };
  // Around the comb line at 137598.346, bins 502 (137598.3125) and 503 (137598.344) are within
  // 0.05 Hz, while 501 and 505 are about 0.06 Hz off and stay. In the last case 1e6 Hz is more
  // than the frequency of each bin here, so a GRI of 0 taken as a line at 0 Hz would remove all
  // six.
  const Case cases[] = {
      {"zero tolerances ignore nothing",
       137610.0,
       0.0f,
       {7499},
       0.0f,
       {501, 502, 503, 505, 860, 908}},
      {"137609.5 Hz is within 1 Hz of 137610, 137611.0 is not",
       137610.0,
       1.0f,
       {},
       0.0f,
       {501, 502, 503, 505, 908}},
      {"within 0.05 Hz of the 7499 comb (6.667556 Hz)",
       137610.0,
       0.0f,
       {7499},
       0.05f,
       {501, 505, 860, 908}},
      {"a GRI of 0 is no comb", 137610.0, 0.0f, {0}, 1e6f, {501, 502, 503, 505, 860, 908}},
  };
  for (const Case& c : cases) {
    Settings settings = test_settings();
    settings.fignore = c.fignore;
    settings.ignoretol = c.ignoretol;
    settings.lorangrilist = c.gris;
    settings.lorantol = c.lorantol;
    CandidateList candidates;
    // Equal margins come out with the lower bin first, so the kept lists can be written in
    // ascending order.
    for (std::int32_t bin : {501, 502, 503, 505, 860, 908}) candidates.push_back({bin, 2.0f, 0, 0});
    EXPECT_EQ(select(candidates, settings).bins, c.kept) << c.why;
  }
}

TEST(PeakSelection, VerboseLinesShowScreeningAndSelection) {
  Settings settings = test_settings();
  settings.fignore = 137610.0;
  settings.ignoretol = 1.0f;
  settings.lorangrilist = {7499, 0};
  settings.lorantol = 0.05f;
  settings.minpeakspacing = 100;
  // 503 falls to the comb and 860 to fignore. Of the rest 950 is strongest; 908 is only 42 bins
  // away and goes without a "removed" mark, and 1200 stays. Bin 1200 lies beyond kNrec and still
  // gets its frequency, 137598.25 + 700 / 32 = 137620.125.
  const CandidateList candidates{{503, 1.5f, -3, 4},
                                 {860, 4.0f, -1, 2},
                                 {908, 2.0f, -5, 6},
                                 {950, 8.0f, 0, 1},
                                 {1200, 3.0f, -2, 2}};

  // Level 3 adds a line per candidate, in list order, with '<' behind the value that caused the
  // removal: the bin's own frequency for fignore, the comb line for a GRI. The 0 entry prints a
  // line of 0.000 and removes nothing.
  settings.verbose = 3;
  EXPECT_EQ(select(candidates, settings).text,
            " 5>137598.344  7499 137598.346<    0      0.000  removed\n"
            "137609.500< 7499 137611.682     0      0.000  removed\n"
            "137611.000  7499 137611.682     0      0.000  \n"
            "137612.313  7499 137611.682     0      0.000  \n"
            "137620.125  7499 137618.349     0      0.000  \n"
            " 0  950  137612.3125Hz 9.0309dB 0  1  1\n"
            " 1  1200  137620.125Hz 4.771213dB 0  0  0\n"
            " 2 peaks found   \n");

  // Level 2 drops the screening lines but keeps the selection lines; the choice itself is the
  // same.
  settings.verbose = 2;
  EXPECT_EQ(select(candidates, settings).text,
            " 5>"
            " 0  950  137612.3125Hz 9.0309dB 0  1  1\n"
            " 1  1200  137620.125Hz 4.771213dB 0  0  0\n"
            " 2 peaks found   \n");
}

}  // namespace
}  // namespace wexa::spectrum
