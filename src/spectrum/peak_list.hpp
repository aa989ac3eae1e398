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

// The selected peaks of one file, strongest first, at most npm of them.
using PeakList = std::vector<Candidate>;

}  // namespace wexa::spectrum
