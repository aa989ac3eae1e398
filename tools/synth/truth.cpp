/*
 * Works out when each beacon starts, ends and is due to be reported, and how much of it the span
 * covers, then prints one line per beacon below a heading. Times stay absolute seconds until the
 * text is made, where they become date and time.
 */
#include "synth/truth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "synth/civil_time.hpp"
#include "synth/keying.hpp"
#include "synth/spectrum_writer.hpp"

namespace wexa::synth {

BeaconTruth beacon_truth(const BeaconSpec& beacon, const SynthOptions& options,
                         const SpanLayout& layout) {
  // The header moment is the middle of the span, so half the span leads back to its start.
  const double span_start_s = header_moment_s(options.date, options.time) - 0.5 * layout.span_s();
  const double duration_s = kTransmissionChips * chip_seconds(beacon.opspeed);
  BeaconTruth truth;
  truth.call = beacon.call;
  truth.freq_hz = beacon.freq_hz;
  truth.snr_db = beacon.snr_db;
  truth.start_s = span_start_s + beacon.start_s;
  truth.end_s = truth.start_s + duration_s;
  truth.report_s = truth.end_s + options.spotdelay_s;
  const double after_start = (beacon.start_s + duration_s) / duration_s;
  const double before_end = (layout.span_s() - beacon.start_s) / duration_s;
  // For 400 s starting at -100 s in a 1000 s span the candidates are 1, 0.75 and 2.75, giving
  // 0.75; a start at -500 s gives -0.25.
  truth.coverage = std::min({1.0, after_start, before_end});
  return truth;
}

std::string truth_text(const std::vector<BeaconTruth>& beacons, LineEnd line_end) {
  const std::string_view eol = line_end_text(line_end);
  std::string text =
      "# call freq_hz snr_db start_date start_time end_date end_time report_date report_time "
      "coverage_pct";
  text += eol;
  for (const BeaconTruth& beacon : beacons) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, " %.3f %.1f ", beacon.freq_hz, beacon.snr_db);
    char coverage[24];
    // Halves are rounded upwards before printing, so 0.125 becomes 13 whatever way printf rounds.
    std::snprintf(coverage, sizeof coverage, " %.0f", std::floor(100.0 * beacon.coverage + 0.5));
    text += beacon.call + numbers + date_time_text(beacon.start_s) + ' ' +
            date_time_text(beacon.end_s) + ' ' + date_time_text(beacon.report_s) + coverage;
    text += eol;
  }
  return text;
}

}  // namespace wexa::synth
