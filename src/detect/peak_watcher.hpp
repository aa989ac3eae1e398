#pragma once
// A look at each peak right after its examination, while its records and its
// envelope spectrum are still in the working arrays (for the detections page).
#include <cstddef>
#include <cstdint>

#include "detect/detection_table.hpp"
#include "detect/peak_examination.hpp"

namespace wexa::detect {

struct ExaminedPeak {
  const PeakContext& context;
  std::size_t index;            // in the peak list
  std::int32_t nrec;            // records of the store
  const PeakOutcome& outcome;   // with what the merge did to the table
  CorrelationBuffers& buffers;  // block: the peak's records; spec2: its envelope spectrum V
  FftEngine& fft;               // free to use: the next peak starts afresh
  const DetectionTable& table;
};

class PeakWatcher {
 public:
  virtual ~PeakWatcher() = default;
  virtual void examined(const ExaminedPeak& peak) = 0;
};

}  // namespace wexa::detect
