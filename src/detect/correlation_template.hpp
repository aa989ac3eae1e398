#pragma once
// The on/off template of a call and its correlation with a line's envelope
// at every lag.
//
// Template sample i (i = 0 ... 1023, one per envelope sample) carries chip
// j = round(i * sampletime / chiptime) of the call's 240 chips: +0.5 for a
// '1', -0.5 for a '0' and for the closing blank, 0 past the last chip.
// Twisted and transformed it is P; with the envelope spectrum V the lag
// array a (2048 floats) holds at a(1024 + lag) the correlation of the
// template started `lag` samples (-1024 ... 1023) after the span's start.
//
// The calls are correlated four at a time, one per lane (fft_lanes.hpp);
// that per-call work is evaluated in float, every value stored as float.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "calls/pattern_table.hpp"
#include "detect/envelope_recovery.hpp"
#include "detect/fft_engine.hpp"
#include "detect/fft_lanes.hpp"

namespace wexa::detect {

struct SampleTiming {
  float chiptime_s = 0.0f;    // [s] one chip: 0.256 * opspeed
  float sampletime_s = 0.0f;  // [s] one envelope sample: 1 / df / 1024
};

// `df_hz` [Hz] the bin spacing of the spectrum.
SampleTiming sample_timing(float opspeed, float df_hz);

inline constexpr int kNoChip = -1;

// The chip (0 ... 239) under template sample `sample`, rounded halves to
// even; kNoChip past the last chip or when the timing gives no index.
int chip_index(int sample, SampleTiming timing);

// work(i) = v(i) conj C(i) for the template of pattern-table entry `entry`.
void load_twisted_template(const calls::PatternTable& patterns, std::size_t entry,
                           SampleTiming timing, ConstFloatBlock twist, FloatBlock work);

// The transformed templates P of the first `entries` patterns, four entries
// to a lane buffer (entry e in batch e / 4, lane e % 4; unused lanes zero).
// They depend on neither the peak nor the file: built once at start-up.
class TemplateBank {
 public:
  TemplateBank() = default;  // no templates
  // Uses the engine's work buffer.
  TemplateBank(const calls::PatternTable& patterns, std::size_t entries, SampleTiming timing,
               FftEngine& fft);

  std::size_t size() const { return entries_; }
  std::size_t batches() const { return batches_.size(); }
  const LaneBuffer& batch(std::size_t index) const { return batches_[index]; }

 private:
  std::vector<LaneBuffer> batches_;
  std::size_t entries_ = 0;
};

struct LaneScratch {
  LaneBuffer work{};  // four calls' cross spectra, then their transforms Z
};

struct LagMatch {
  float score_db = 0.0f;  // [dB] 10 log10(top^2 / mean square); -inf without a positive lag value
  int lag = 0;            // [samples] of the first largest positive value, -1024 ... 1023
};

// The best lag of each lane of Z. Its lag array, a(n) = Im and a(1024 + n) =
// Re of R(n) conj Z(n), is formed on the fly and scanned in order k = 0 ... 2047.
std::array<LagMatch, lanes::kLanes> best_lags(const LaneBuffer& z, ConstFloatBlock rotation);

// The best lags of the four templates of `templates` against V: the cross
// spectrum P conj V, transformed (in scratch) and untwisted.
std::array<LagMatch, lanes::kLanes> correlate_lanes(const LaneBuffer& templates,
                                                    ConstFloatBlock envelope_spectrum,
                                                    const FftEngine& engine, LaneScratch& scratch);

}  // namespace wexa::detect
