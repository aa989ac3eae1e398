#pragma once
// Where the bins of a spectrum lie in frequency and what span of time they cover.
//
// A spectrum of `bins` records is the forward transform of a complex baseband of
// `bins` samples taken at bins * df_hz samples per second over 1/df_hz seconds.
// Record j lies at fc_hz + (j - bins/2) * df_hz, bins/2 the exact half, and holds
// transform position (j - bins div 2) mod bins.
#include <cstdint>

namespace wexa::synth {

struct SpanLayout {
  std::int64_t bins = 0;  // nrec, >= 1
  double df_hz = 0.0;     // [Hz] bin spacing, wexa's float df widened
  double fc_hz = 0.0;     // [Hz] frequency of the middle of the record range

  double sample_rate_hz() const { return static_cast<double>(bins) * df_hz; }
  double span_s() const { return 1.0 / df_hz; }
  // [Hz] frequency of record j.
  double record_hz(std::int64_t j) const {
    return fc_hz + (static_cast<double>(j) - 0.5 * static_cast<double>(bins)) * df_hz;
  }
  // [Hz] frequency of transform position 0: the record bins div 2.
  double baseband_hz() const { return record_hz(bins / 2); }
  double lowest_hz() const { return record_hz(0); }
  double highest_hz() const { return record_hz(bins - 1); }
  // Transform position that record j is taken from.
  std::int64_t position_of_record(std::int64_t j) const {
    return ((j - bins / 2) % bins + bins) % bins;
  }
};

}  // namespace wexa::synth
