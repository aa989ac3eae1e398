#pragma once
// The truth file: per beacon, what wexa should report for it.
//
//   # call freq_hz snr_db start_date start_time end_date end_time report_date report_time
//   coverage_pct Q1XYZ 137512.500 -40.0 2026-12-22 11:47:28 2026-12-22 11:55:39 2026-12-22 11:56:08
//   100
//
// Frequencies with 3 decimals [Hz]; start and end of the transmission (240
// chips), report = end + spotdelay, seconds cut off as wexa shows them; the
// coverage is the share of the transmission inside the span [%], at most 100.
#include <string>
#include <vector>

#include "synth/span_layout.hpp"
#include "synth/synth_options.hpp"

namespace wexa::synth {

struct BeaconTruth {
  std::string call;
  double freq_hz = 0.0;
  double snr_db = 0.0;
  double start_s = 0.0;   // [s] moment the transmission starts (civil_time.hpp)
  double end_s = 0.0;     // [s] moment it ends
  double report_s = 0.0;  // [s] end + spotdelay
  double coverage = 0.0;  // share inside the span, at most 1; negative when wholly outside
};

BeaconTruth beacon_truth(const BeaconSpec& beacon, const SynthOptions& options,
                         const SpanLayout& layout);

std::string truth_text(const std::vector<BeaconTruth>& beacons, LineEnd line_end);

}  // namespace wexa::synth
