/*
 * Turns each listed peak into at most one detection, one peak after another on the calling thread.
 * The records around a peak go into buffers.block, three transforms through the engine's single
 * work buffer turn them into an envelope spectrum, and buffers.spec2 then carries that spectrum to
 * both the signal-to-noise estimate and the call search. Only the search runs on several threads;
 * it reads the spectrum and the engine's tables and writes to its own slots. Because the buffers
 * are reused, the order of the steps within a peak matters.
 */
#include "detect/peak_examination.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "detect/correlation_timing.hpp"
#include "detect/float_steps.hpp"
#include "detect/peak_watcher.hpp"

namespace wexa::detect {
namespace {

// Half a transform length, which puts the peak's own record in the middle of the block.
constexpr std::int64_t kRecordsBelowPeak = FftEngine::kN / 2;

// The subtraction runs in 64 bits because a peakbin near the int32 minimum would overflow in 32;
// such a result is held at the minimum. A peak near the start gives a negative record number, for
// example 100 - 512 = -412, which goes to read_block as it is.
std::int32_t block_start(std::int32_t peakbin) {
  const std::int64_t first = static_cast<std::int64_t>(peakbin) - kRecordsBelowPeak;
  return static_cast<std::int32_t>(
      std::max<std::int64_t>(first, std::numeric_limits<std::int32_t>::min()));
}

// The templates of batches [first, last) against V, in call order; an equal
// score keeps the earlier call.
BestCall best_of_batches(const TemplateBank& templates, std::size_t first, std::size_t last,
                         ConstFloatBlock envelope_spectrum, SampleTiming timing, float starttime_h,
                         const FftEngine& engine, LaneScratch& scratch) {
  // Starts at -1 dB with no call, so a range in which nothing scores higher returns an empty call.
  BestCall best;
  for (std::size_t batch = first; batch < last; ++batch) {
    const auto matches =
        correlate_lanes(templates.batch(batch), envelope_spectrum, engine, scratch);
    for (std::size_t lane = 0; lane < matches.size(); ++lane) {
      // With four lanes, lane 2 of batch 3 is call 3 * 4 + 2 = 14.
      const std::size_t call = batch * matches.size() + lane;
      // The last batch can have more lanes than calls: with 6 templates, batch 1 holds calls 4 and
      // 5, and its lanes 2 and 3 must not become call indices.
      if (call >= templates.size()) break;
      // A NaN score fails this comparison too and can never become the best.
      if (matches[lane].score_db > best.score_db) {
        best.score_db = matches[lane].score_db;
        best.call = call;
        best.start_h = transmission_start(matches[lane].lag, timing.sampletime_s, starttime_h);
      }
    }
  }
  return best;
}

}  // namespace

// The engine has one work buffer, so each load overwrites the result of the transform before it;
// whatever is needed later has to be copied out first.
float transform_envelope(Band band, CorrelationBuffers& buffers, FftEngine& fft) {
  const float bandgain = band_gain(buffers.block, band);
  load_narrow_band(buffers.block, band, bandgain, fft.work());
  fft.transform();
  // Saves the narrow-band spectrum before the wide-band load replaces it in the work buffer.
  std::copy(fft.work().begin(), fft.work().end(), buffers.spec2.begin());
  load_wide_band(buffers.block, fft.work());
  fft.transform();
  // Here spec2 holds the narrow-band spectrum and the work buffer the wide-band one; the last
  // transform then runs on the envelope.
  load_twisted_envelope(buffers.spec2, fft.twist(), fft.work());
  fft.transform();
  return bandgain;
}

PeakValues peak_values(const spectrum::Candidate& peak, std::int32_t nrec,
                       const Settings& settings) {
  PeakValues values;
  values.peakfreq_hz = spectrum::bin_frequency(peak.bin, nrec, settings.fc, settings.df);
  // The margin is a power ratio, hence the factor 10: a margin of 100 becomes 20 dB.
  values.peakdb = to_float(10.0 * log10_via_ln(peak.margin));
  // A peak with hi equal to lo gets a width of 0, and lo 100 with hi 103 gives 3 bins.
  const auto width_bins = static_cast<std::int16_t>(peak.hi - peak.lo);
  values.peakbw_hz = to_float(static_cast<double>(width_bins) * settings.df);
  return values;
}

// The division rounds up, so 10 batches make 3 pieces of 4, 4 and 2. The pool gets no more threads
// than there are pieces, but at least one even for an empty list; `threads` must be 1 or more for
// the clamp bounds to be valid. Each initializer uses the member before it, so the declaration
// order pieces_, pool_, scratch_ must stay.
CallSearch::CallSearch(const TemplateBank& templates, unsigned threads)
    : templates_(templates),
      pieces_((templates.batches() + kBatchesPerPiece - 1) / kBatchesPerPiece),
      pool_(static_cast<unsigned>(std::clamp<std::size_t>(pieces_.size(), 1, threads))),
      scratch_(pool_.size()) {}

// Uses the member arrays pieces_ and scratch_, so one CallSearch can serve only one call of best
// at a time.
BestCall CallSearch::best(ConstFloatBlock envelope_spectrum, SampleTiming timing, float starttime_h,
                          const FftEngine& engine) {
  const std::size_t batches = templates_.batches();
  std::atomic<std::size_t> next_piece{0};
  // Each thread takes the next piece until none is left: a thread that the
  // machine holds back leaves its share to the others.
  pool_.run([&](std::size_t slice) {
    // The atomic increment hands each piece number to exactly one thread, so no two threads write
    // the same slot of pieces_.
    for (std::size_t piece = next_piece++; piece < pieces_.size(); piece = next_piece++) {
      const std::size_t first = piece * kBatchesPerPiece;
      // Every slot is assigned afresh, which leaves nothing of the previous peak's search behind.
      pieces_[piece] =
          best_of_batches(templates_, first, std::min(first + kBatchesPerPiece, batches),
                          envelope_spectrum, timing, starttime_h, engine, scratch_[slice]);
    }
  });
  // The pieces in call order: a later one wins only with a higher score.
  BestCall best;
  for (const BestCall& piece : pieces_) {
    if (piece.score_db > best.score_db) best = piece;
  }
  return best;
}

// Every return hands back the best call and the estimate, with the verdict telling how far the
// peak came. The detection table is touched only at the very end, after all checks have passed.
PeakOutcome examine_peak(const PeakContext& context, std::size_t index,
                         spectrum::SpectrumStore& store, FftEngine& fft,
                         CorrelationBuffers& buffers, CallSearch& search, DetectionTable& table,
                         Console& console) {
  const Settings& settings = context.settings;
  const spectrum::Candidate& peak = context.peaks[index];
  const SampleTiming timing = sample_timing(settings.opspeed, settings.df);
  const PeakValues values = peak_values(peak, store.nrec(), settings);
  const int peak_number = static_cast<int>(index) + 1;
  show_progress_line(console, peak_number, values.peakfreq_hz, values.peakdb, values.peakbw_hz);

  store.read_block(block_start(peak.bin), buffers.block);
  const float bandgain = transform_envelope(clamp_band(peak.lo, peak.hi), buffers, fft);
  // Peak numbers start at 1, so an outxpeak of 0 writes no file. The work buffer holds the
  // transformed envelope at this point.
  if (peak_number == settings.outxpeak) write_outx(context.outx_file, fft.work());
  // Replaces the narrow-band spectrum in spec2; the estimate and the search below both read the
  // new content.
  store_envelope_spectrum(fft.work(), buffers.spec2);
  const SnrEstimate snr =
      estimate_snr(buffers.spec2, values.peakbw_hz, settings.opspeed, settings.snroffset);
  if (settings.outxpeak > 0) {
    show_detail_line(console, {static_cast<int>(index), values.peakfreq_hz, values.peakdb,
                               values.peakbw_hz, snr.ptotal, snr.plow, snr.pnoise, snr.snrdb});
  }

  const BestCall best = search.best(buffers.spec2, timing, context.span.starttime, fft);
  PeakOutcome outcome{PeakVerdict::BelowThreshold, best, snr, std::nullopt};
  // A verbose level above 2 lifts the threshold only; a matching call and finite values are still
  // required.
  const bool reported = best.score_db > settings.thresholddbcor || settings.verbose > 2;
  if (!reported) return outcome;
  // An all-zero band leaves nothing but undefined values to show.
  outcome.verdict = PeakVerdict::NothingToShow;
  if (!best.call || !std::isfinite(bandgain)) return outcome;

  const TransmissionTiming when =
      transmission_timing(best.start_h, timing.chiptime_s, settings.spotdelay);
  const calls::CallEntry& call = context.calls[*best.call];
  Detection detection;
  detection.reporttime = when.reporttime_h;
  detection.callsign = call.callsign;
  detection.distance_km = call.distance_km;
  detection.peakfreq = values.peakfreq_hz;
  detection.peakbw = values.peakbw_hz;
  detection.snrdb = snr.snrdb;
  detection.coverage =
      coverage(when.patmid_h, context.span.starttime, context.span.endtime, settings.opspeed);
  detection.bestscore = best.score_db;
  detection.peakdb = values.peakdb;
  // One value that is not finite keeps the whole detection out of the table, and the verdict stays
  // NothingToShow.
  if (!all_finite(detection)) return outcome;
  outcome.merged = table.add(detection, context.span, settings, console);
  outcome.verdict = PeakVerdict::Detected;
  return outcome;
}

// Any other pending key is taken as well and has no effect.
bool key_test(Console& console) { return console.take_key() == "q"; }

PeakLoopResult process_peaks(const PeakContext& context, spectrum::SpectrumStore& store,
                             FftEngine& fft, CorrelationBuffers& buffers, DetectionTable& table,
                             Console& console, PeakWatcher* watcher) {
  PeakLoopResult result;
  // Built once per file, so the threads and their scratch arrays serve all its peaks.
  CallSearch search(context.templates, thread_count(context.settings));
  for (std::size_t index = 0; index < context.peaks.size() && !result.stop_requested; ++index) {
    PeakOutcome outcome = examine_peak(context, index, store, fft, buffers, search, table, console);
    // The watcher has to run before the merged detection is moved out of the outcome below, since
    // it receives the outcome by reference.
    if (watcher != nullptr) {
      watcher->examined({context, index, store.nrec(), outcome, buffers, fft, table});
    }
    if (outcome.merged) result.detections.push_back(std::move(*outcome.merged));
    // Asked after the examination, so a stop request never cuts a peak short and its detection is
    // kept.
    result.stop_requested = key_test(console);
  }
  return result;
}

}  // namespace wexa::detect
