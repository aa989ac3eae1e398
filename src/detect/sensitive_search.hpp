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

#include "detect/peak_examination.hpp"
#include "detect/sensitive_statistic.hpp"
#include "spectrum/peak_list.hpp"

namespace wexa::detect {

// The mode's own arrays, created at start-up with sensk peak slots.
struct SensitiveWork {
  explicit SensitiveWork(int candidates) : peaks(candidates) {}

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
  bool detected = false;
};

// Examines peak `index` of `work.peaks`: progress line, statistic, the
// detection when there is one.
SensitiveOutcome examine_sensitive_peak(const PeakContext& context, std::size_t index,
                                        spectrum::SpectrumStore& store, FftEngine& fft,
                                        CorrelationBuffers& buffers, SensitiveWork& work,
                                        DetectionTable& table, Console& console);

// The whole stage after the store is written: candidates, ignore screening,
// every candidate (until "q"), then the detection table shown and written and
// the store closed. `context.peaks` must be `work.peaks`. True when "q"
// stopped it.
bool process_sensitive_file(const PeakContext& context, spectrum::SpectrumStore& store,
                            FftEngine& fft, CorrelationBuffers& buffers, SensitiveWork& work,
                            DetectionTable& table, Console& console);

}  // namespace wexa::detect
