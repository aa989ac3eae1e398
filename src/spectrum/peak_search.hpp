#pragma once
// The search for narrow spectral lines: one pass over the store, two detectors
// (narrow window ns1, wide window ns2) with hysteresis against the local
// noise, each line refined to its centre, width class and 10 dB edges.
#include <cstdint>
#include <memory>
#include <span>

#include "io/settings.hpp"
#include "spectrum/peak_list.hpp"
#include "spectrum/spectrum_store.hpp"

namespace wexa::spectrum {

// Scans the store once from record 0 (it is rewound first) and returns the
// candidate lines ascending by bin, at most 600 of them after every step.
// Uses ns1, ns2 [bins] (clamped to 1 ... 512), thresholddbc and thresholddbi [dB].
// A store of fewer than 1024 records gives an empty list.
CandidateList search_peaks(SpectrumStore& store, const Settings& settings);

class PeakScan;

// The same search fed with the store's floats as they are converted (re and
// im alternating, in store order, in batches of any size), so that the store
// need not be read back for it.
class PeakFeed {
 public:
  explicit PeakFeed(const Settings& settings);
  ~PeakFeed();
  PeakFeed(const PeakFeed&) = delete;
  PeakFeed& operator=(const PeakFeed&) = delete;

  void take(std::span<const float> fields);
  // Whole records taken so far.
  std::int64_t records() const { return records_; }
  // What search_peaks gives on a store of the records taken, when `nrec` is
  // their count; once only.
  CandidateList finish(std::int32_t nrec);

 private:
  std::unique_ptr<PeakScan> scan_;
  std::int64_t records_ = 0;
  float re_ = 0.0f;
  bool has_re_ = false;  // re_ waits for its im
};

}  // namespace wexa::spectrum
