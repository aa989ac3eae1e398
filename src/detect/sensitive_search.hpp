#pragma once
// The sensitive search of one spectrum file (setting sensitive=1): the sensk
// strongest candidate lines without a dB gate, each decided by the matched
// statistic of sensitive_statistic.hpp against a threshold set by senspfa,
// the false alarms per file accepted. Rows, merge, "detected.txt" and the
// screen are those of the default search.
//
// With verbose > 1 one line per candidate shows its statistic against the
// threshold (row 10 + index): number, frequency [Hz], z, threshold:
//   "sens  3  137512.3455Hz z  4.812 T  6.254"
#include <cstddef>
#include <optional>
#include <vector>

#include "detect/peak_examination.hpp"
#include "detect/sensitive_statistic.hpp"
#include "spectrum/peak_list.hpp"

namespace wexa::detect {

// The mode's own arrays, created at start-up; the templates are built there
// too when the mode is on.
struct SensitiveWork {
  spectrum::PeakList peaks;  // the candidates after the ignore screening
  SensitiveTemplates templates;
  SensitiveCorrelator correlator;
  std::array<float, kBlockFloats> clipped{};
};

// sensk forced into 0 ... 600, like the default search's candidate list.
int sensitive_candidate_count(const Settings& settings);

struct SensitiveOutcome {
  SensitiveMatch match;
  double threshold = 0.0;
  std::optional<Detection> detection;  // above the threshold (or verbose > 2)
  float start_h = 0.0f;                // [h] start of the matched transmission
};

// Examines peak `index` of `work.peaks`: progress line, statistic, and the
// detection it would report.
SensitiveOutcome examine_sensitive_peak(const PeakContext& context, std::size_t index,
                                        spectrum::SpectrumStore& store, FftEngine& fft,
                                        CorrelationBuffers& buffers, SensitiveWork& work,
                                        Console& console);

// A strong keyed line leaves its keying in the bins around it, where other
// candidates pick it up as weaker matches of the same transmission. True for
// outcome `index` when a stronger detection of `outcomes` lies within
// kKeyingReachChips / chiptime [Hz] and overlaps it in time, and its z is
// below kShadowShare of that detection's z.
inline constexpr double kKeyingReachChips = 1.0;  // [1 / chiptime]
inline constexpr double kShadowShare = 0.5;
bool in_shadow(const std::vector<SensitiveOutcome>& outcomes, std::size_t index,
               const Settings& settings);

// The stage after the store is written: candidates, ignore screening, every
// candidate (until "q"), then the detections not in the shadow of a stronger
// one merged in candidate order. `context.peaks` must be `work.peaks`; the
// table is shown and written, and the store closed, by the caller.
PeakLoopResult process_sensitive_file(const PeakContext& context, spectrum::SpectrumStore& store,
                                      FftEngine& fft, CorrelationBuffers& buffers,
                                      SensitiveWork& work, DetectionTable& table, Console& console);

}  // namespace wexa::detect
