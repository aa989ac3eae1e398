#pragma once
// Candidate lines of the peak search and the selected peak list.
#include <cstdint>
#include <vector>

namespace wexa::spectrum {

struct Candidate {
  std::int32_t bin = 0;  // refined centre (record index in the store)
  float margin = 0.0f;   // best ratio over the threshold in force (linear)
  std::int16_t lo = 0;   // [bins] lower edge relative to bin, -250 ... 0
  std::int16_t hi = 0;   // [bins] upper edge relative to bin, 0 ... 250

  friend bool operator==(const Candidate&, const Candidate&) = default;
};

// Ascending by bin.
using CandidateList = std::vector<Candidate>;

// npm slots, created once and overwritten from slot 0 for every file.
struct PeakList {
  explicit PeakList(int npm)
      : peakmargin(npm > 0 ? npm : 0),
        peakbin(npm > 0 ? npm : 0),
        peaklo(npm > 0 ? npm : 0),
        peakhi(npm > 0 ? npm : 0) {}

  std::vector<float> peakmargin;
  std::vector<std::int32_t> peakbin;
  std::vector<std::int16_t> peaklo;
  std::vector<std::int16_t> peakhi;
  std::int16_t npeaks = 0;  // valid slots, strongest first
};

}  // namespace wexa::spectrum
