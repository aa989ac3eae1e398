#pragma once
// From candidate lines to the peak list: lines on ignored frequencies (one
// fixed frequency, the Loran-C combs) are dropped, then the strongest are
// taken, each more than minpeakspacing bins from every stronger one.
//
// Console text, continuing the file's status line (verbose 1):
//   " 37> 5 peaks found   "
// verbose > 2 adds one line per screened candidate: its frequency [Hz], "< "
// when near fignore, then per Loran GRI the GRI, its nearest comb line [Hz] and
// "< " when near it, and "removed" when the candidate goes:
//   "137609.500< 7499 137611.682  removed"
// verbose > 1 adds one line per selected peak: its number, bin, frequency [Hz],
// level [dB], the first and last list index removed and the entries left:
//   " 0  950  137612.3125Hz 9.0309dB 0  1  1"
#include <cstdint>

#include "io/console.hpp"
#include "io/settings.hpp"
#include "spectrum/peak_list.hpp"

namespace wexa::spectrum {

// Screens `candidates` (ascending by bin; emptied or thinned here) and
// refills `peaks`, strongest first. nrec is the store's record count, for the
// bin frequencies. An npm of 0 or below selects nothing.
void select_peaks(CandidateList& candidates, const Settings& settings, std::int32_t nrec,
                  Console& console, PeakList& peaks);

}  // namespace wexa::spectrum
