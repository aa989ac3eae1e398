/*
 * Searches a file for weak transmissions in two passes. The first picks candidates, examines each
 * one and keeps every outcome; the second adds to the detection table only those detections that
 * no stronger one overshadows. Within an examination the plain signal-to-noise estimate comes
 * first and the correlation against all templates follows on a clipped copy of the same records.
 * Both use the same FFT engine, one after the other.
 */
#include "detect/sensitive_search.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "detect/correlation_timing.hpp"
#include "detect/float_steps.hpp"
#include "detect/sensitive_threshold.hpp"
#include "format/field_format.hpp"
#include "spectrum/peak_selection.hpp"
#include "spectrum/sensitive_candidates.hpp"

namespace wexa::detect {
namespace {

// The upper limit also keeps the count within the int16 that selection_settings stores it in.
constexpr int kMostCandidates = 600;
constexpr std::int64_t kRecordsBelowPeak = FftEngine::kN / 2;
constexpr int kFirstCandidateRow = 10;

// The default search's signal-to-noise estimate of the line in `band` of the
// block in buffers.block (left unchanged).
SnrEstimate line_snr(Band band, float peakbw_hz, const Settings& settings,
                     CorrelationBuffers& buffers, FftEngine& fft) {
  // Overwrites spec2 and the engine's work buffer; the band gain is not needed here.
  transform_envelope(band, buffers, fft);
  store_envelope_spectrum(fft.work(), buffers.spec2);
  return estimate_snr(buffers.spec2, peakbw_hz, settings.opspeed, settings.snroffset);
}

void show_candidate_line(Console& console, std::size_t index, double freq_hz, double z,
                         double threshold) {
  // Index 0 goes to row 10, and the cursor is parked at row 2 afterwards.
  console.put_cursor(static_cast<int>(index) + kFirstCandidateRow, 1);
  console.write(format::format_fields("sens ## ######.####Hz z ##.### T ##.###",
                                      {static_cast<int>(index) + 1, freq_hz, z, threshold}));
  console.put_cursor(2, 1);
}

// The screening settings of the default selection, taking every candidate
// left: they are already spaced.
Settings selection_settings(const Settings& settings) {
  // Works on a copy, so the caller's settings keep their own peak count and spacing.
  Settings chosen = settings;
  chosen.npm = static_cast<std::int16_t>(sensitive_candidate_count(settings));
  chosen.minpeakspacing = spectrum::kSensitiveSpacingBins;
  return chosen;
}

}  // namespace

// A negative sensk gives 0 and 1000 gives 600. The candidate search, the selection and the
// threshold all take their count from here and so agree.
int sensitive_candidate_count(const Settings& settings) {
  return std::clamp<int>(settings.sensk, 0, kMostCandidates);
}

// Examines one candidate without touching the detection table. The outcome always carries the
// match and the threshold; a detection is added only when the score suffices and all its values
// are finite.
SensitiveOutcome examine_sensitive_peak(const PeakContext& context, std::size_t index,
                                        spectrum::SpectrumStore& store, FftEngine& fft,
                                        CorrelationBuffers& buffers, SensitiveWork& work,
                                        Console& console) {
  const Settings& settings = context.settings;
  const spectrum::Candidate& peak = context.peaks[index];
  const SampleTiming timing = sample_timing(settings.opspeed, settings.df);
  const std::size_t call_count = work.templates.size();
  const PeakValues values = peak_values(peak, store.nrec(), settings);
  show_progress_line(console, static_cast<int>(index) + 1, values.peakfreq_hz, values.peakdb,
                     values.peakbw_hz);

  // Candidates lie at least 512 records inside the store: the block is whole.
  const std::int32_t bin = peak.bin;
  store.read_block(static_cast<std::int32_t>(bin - kRecordsBelowPeak), buffers.block);
  const Band band = clamp_band(peak.lo, peak.hi);
  // Has to come before the correlation, which is handed the same engine, and it sees the records
  // before clipping.
  const SnrEstimate snr = line_snr(band, values.peakbw_hz, settings, buffers, fft);

  // Clipping changes the records, so it is done on a copy and buffers.block keeps the originals.
  work.clipped = buffers.block;
  clip_other_lines(work.clipped);
  // Half a bin for a band wider than one bin, zero when lo and hi coincide.
  const double offset_bins = band.hi > band.lo ? 0.5 : 0.0;
  SensitiveOutcome outcome;
  outcome.match = work.correlator.best_match(work.clipped, offset_bins, work.templates, fft);
  // Uses the configured candidate count rather than the number found, so every candidate of a file
  // faces the same threshold.
  outcome.threshold =
      sensitive_threshold(sensitive_candidate_count(settings), call_count, settings.senspfa);
  const SensitiveMatch& match = outcome.match;
  // The match refines the frequency by a fraction of a bin: delta 0.25 at a df of 0.001 Hz adds
  // 0.00025 Hz.
  const double freq_hz = values.peakfreq_hz + match.delta_bins * static_cast<double>(settings.df);
  if (settings.verbose > 1) {
    show_candidate_line(console, index, match.found ? freq_hz : values.peakfreq_hz,
                        match.found ? match.z : 0.0, outcome.threshold);
  }
  // A verbose level above 2 lets scores below the threshold through, but never a candidate without
  // a match.
  if (!match.found || !(match.z > outcome.threshold || settings.verbose > 2)) return outcome;

  // Half a sample is taken off the lag before it becomes time: a lag of 10.5 samples of 2 s gives
  // 20 s. The next step turns seconds into hours and adds the file's start.
  const double start_s = (match.lag_samples - 0.5) * static_cast<double>(timing.sampletime_s);
  outcome.start_h = to_float(start_s / 3600.0 + context.span.starttime);
  const TransmissionTiming when =
      transmission_timing(outcome.start_h, timing.chiptime_s, settings.spotdelay);
  const calls::CallEntry& call = context.calls[match.call];
  Detection detection;
  detection.reporttime = when.reporttime_h;
  detection.callsign = call.callsign;
  detection.distance_km = call.distance_km;
  detection.peakfreq = freq_hz;
  detection.peakbw = values.peakbw_hz;
  detection.snrdb = snr.snrdb;
  detection.coverage =
      coverage(when.patmid_h, context.span.starttime, context.span.endtime, settings.opspeed);
  // The score is an amplitude ratio, so 10 becomes 20 dB. A score of zero or less has no finite
  // logarithm and is stopped by the check below.
  detection.bestscore = to_float(20.0 * std::log10(match.z));
  detection.peakdb = values.peakdb;
  if (all_finite(detection)) outcome.detection = detection;
  return outcome;
}

// Tells whether a stronger detection nearby in both frequency and time accounts for this one.
// Strong outcomes count even if they are in shadow themselves, so the answer does not depend on
// the order in which outcomes are tested.
bool in_shadow(const std::vector<SensitiveOutcome>& outcomes, std::size_t index,
               const Settings& settings) {
  const SensitiveOutcome& weak = outcomes[index];
  if (!weak.detection) return false;
  const double chiptime_s =
      static_cast<double>(sample_timing(settings.opspeed, settings.df).chiptime_s);
  // Chips divided by seconds per chip give hertz, so a shorter chip widens the reach.
  const double reach_hz = kKeyingReachChips / chiptime_s;
  // The length of one transmission in hours, the unit of start_h.
  const double transmission_h = chiptime_s * calls::PatternTable::kChipsPerEntry / 3600.0;
  for (std::size_t other = 0; other < outcomes.size(); ++other) {
    const SensitiveOutcome& strong = outcomes[other];
    if (other == index || !strong.detection) continue;
    // Equal scores are ordered by index, so of two outcomes only one can be the stronger.
    const bool stronger =
        strong.match.z > weak.match.z || (strong.match.z == weak.match.z && other < index);
    // All three conditions must hold: a score below the given share of the stronger one, a
    // frequency within reach (the limit included), and starts less than one transmission apart.
    if (stronger && weak.match.z < kShadowShare * strong.match.z &&
        std::abs(strong.detection->peakfreq - weak.detection->peakfreq) <= reach_hz &&
        std::abs(static_cast<double>(strong.start_h) - weak.start_h) < transmission_h) {
      return true;
    }
  }
  return false;
}

PeakLoopResult process_sensitive_file(const PeakContext& context, spectrum::SpectrumStore& store,
                                      FftEngine& fft, CorrelationBuffers& buffers,
                                      SensitiveWork& work, DetectionTable& table,
                                      Console& console) {
  const Settings& settings = context.settings;
  spectrum::CandidateList candidates =
      spectrum::find_sensitive_candidates(store, sensitive_candidate_count(settings));
  // Fills work.peaks, which sets the loop's length below, while the examination reads
  // context.peaks; the context must therefore refer to this same list.
  spectrum::select_peaks(candidates, selection_settings(settings), store.nrec(), console,
                         work.peaks);
  PeakLoopResult result;
  std::vector<SensitiveOutcome> outcomes;
  for (std::size_t index = 0; index < work.peaks.size() && !result.stop_requested; ++index) {
    outcomes.push_back(examine_sensitive_peak(context, index, store, fft, buffers, work, console));
    result.stop_requested = key_test(console);
  }
  // Starts only when all outcomes are in, because a later candidate can overshadow an earlier one.
  // After a stop request, the candidates examined so far are still judged and added.
  for (std::size_t index = 0; index < outcomes.size(); ++index) {
    if (outcomes[index].detection && !in_shadow(outcomes, index, settings)) {
      result.detections.push_back(
          table.add(*outcomes[index].detection, context.span, settings, console));
    }
  }
  return result;
}

}  // namespace wexa::detect
