#include "spectrum/peak_selection.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "format/field_format.hpp"
#include "format/number_text.hpp"
#include "spectrum/spectrum_store.hpp"

namespace wexa::spectrum {
namespace {

constexpr double kLoranCombHz = 50000.0;  // a GRI g [10 us] has lines at multiples of 50000/g Hz

struct CombLine {
  double harmonic_hz = 0.0;  // nearest line of the comb
  bool near = false;         // within lorantol of it
};

// A GRI of 0 defines no comb and matches nothing.
CombLine nearest_comb_line(double frequency_hz, std::int16_t gri, float tolerance_hz) {
  if (gri == 0) return {};
  const double spacing_hz = kLoranCombHz / gri;
  // Rounded in double: a 32-bit line number would overflow for far-off frequencies.
  const double harmonic_hz = spacing_hz * std::nearbyint(frequency_hz / spacing_hz);
  return {harmonic_hz, std::fabs(frequency_hz - harmonic_hz) < tolerance_hz};
}

// Every test is made (and shown) even after a match; true when the entry goes.
bool on_ignored_frequency(const Candidate& entry, const Settings& settings, std::int32_t nrec,
                          Console& console) {
  const bool show = settings.verbose > 2;
  const double frequency_hz = bin_frequency(entry.bin, nrec, settings.fc, settings.df);
  const bool fixed = std::fabs(frequency_hz - settings.fignore) < settings.ignoretol;
  bool ignored = fixed;
  if (show) {
    console.write(format::format_fields("######.###", {frequency_hz}) + (fixed ? "< " : "  "));
  }
  for (const std::int16_t gri : settings.lorangrilist) {
    const CombLine line = nearest_comb_line(frequency_hz, gri, settings.lorantol);
    ignored = ignored || line.near;
    if (show) {
      console.write(format::format_fields("#### ######.###", {int{gri}, line.harmonic_hz}) +
                    (line.near ? "< " : "  "));
    }
  }
  if (show) {
    if (ignored) console.write("removed");
    console.line_end();
  }
  return ignored;
}

void drop_ignored(CandidateList& candidates, const Settings& settings, std::int32_t nrec,
                  Console& console) {
  auto kept = candidates.begin();
  for (const Candidate& entry : candidates) {
    if (!on_ignored_frequency(entry, settings, nrec, console)) *kept++ = entry;
  }
  candidates.erase(kept, candidates.end());
}

// The first of the largest margins: in a list ascending by bin, the lowest bin wins a tie.
std::size_t strongest(const CandidateList& candidates) {
  std::size_t best = 0;
  for (std::size_t q = 1; q < candidates.size(); ++q) {
    if (candidates[q].margin > candidates[best].margin) best = q;
  }
  return best;
}

struct Removal {
  std::size_t first = 0;  // list index of the first entry removed
  std::size_t last = 0;   // and of the last one
};

// Removes every entry within spacing_bins of bin; the entry at `chosen` always goes.
Removal remove_near(CandidateList& candidates, std::size_t chosen, std::int64_t spacing_bins) {
  const std::int64_t bin = candidates[chosen].bin;
  Removal removal{chosen, chosen};
  bool any = false;
  std::size_t kept = 0;
  for (std::size_t q = 0; q < candidates.size(); ++q) {
    const std::int64_t distance = std::abs(candidates[q].bin - bin);
    if (q == chosen || distance <= spacing_bins) {
      if (!any) removal.first = q;
      removal.last = q;
      any = true;
    } else {
      candidates[kept++] = candidates[q];
    }
  }
  candidates.resize(kept);
  return removal;
}

void show_selection(std::size_t number, const Candidate& peak, const Settings& settings,
                    std::int32_t nrec, Removal removal, std::size_t left, Console& console) {
  const auto level_db = static_cast<float>(10.0 * std::log10(static_cast<double>(peak.margin)));
  console.write(format::print_int(static_cast<std::int64_t>(number)) + format::print_int(peak.bin) +
                format::double_text(bin_frequency(peak.bin, nrec, settings.fc, settings.df)) +
                "Hz" + format::float_text(level_db) + "dB" +
                format::print_int(static_cast<std::int64_t>(removal.first)) +
                format::print_int(static_cast<std::int64_t>(removal.last)) +
                format::double_text(static_cast<double>(left)));
  console.line_end();
}

}  // namespace

void select_peaks(CandidateList& candidates, const Settings& settings, std::int32_t nrec,
                  Console& console, PeakList& peaks) {
  console.write(format::double_text(static_cast<double>(candidates.size())) + ">");
  drop_ignored(candidates, settings, nrec, console);

  // A negative spacing still removes the chosen entry, so no peak is taken twice.
  const std::int64_t spacing_bins = std::max<std::int64_t>(settings.minpeakspacing, 0);
  const auto npm = static_cast<std::size_t>(std::max<std::int16_t>(settings.npm, 0));
  peaks.clear();
  while (peaks.size() < npm && !candidates.empty()) {
    const std::size_t chosen = strongest(candidates);
    const Candidate peak = candidates[chosen];
    const Removal removal = remove_near(candidates, chosen, spacing_bins);
    if (settings.verbose > 1) {
      show_selection(peaks.size(), peak, settings, nrec, removal, candidates.size(), console);
    }
    peaks.push_back(peak);
  }

  console.write(format::print_int(static_cast<std::int64_t>(peaks.size())) + "peaks found   ");
  console.line_end();
}

}  // namespace wexa::spectrum
