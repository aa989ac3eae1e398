/*
 * Collects what the page shows: a strip of examined peaks for each recent file, a copy of the
 * table's rows and one picture per row. begin_file opens a strip and sets the file name and
 * pattern table that later peaks use. Each examined peak is added to the newest strip, and one
 * that made or changed a row is also captured as a picture. Pictures whose row has left the table
 * are dropped each time the rows are copied.
 */
#include "page/page_recorder.hpp"

#include <algorithm>

#include "detect/correlation_template.hpp"
#include "page/picture_capture.hpp"
#include "spectrum/spectrum_store.hpp"

namespace wexa::page {

namespace {

double peak_frequency_hz(const detect::ExaminedPeak& peak) {
  const Settings& settings = peak.context.settings;
  return spectrum::bin_frequency(peak.context.peaks[peak.index].bin, peak.nrec, settings.fc,
                                 settings.df);
}

}  // namespace

void PageRecorder::begin_file(const std::string& file, const detect::DetectionTable& table,
                              const calls::PatternTable& patterns) {
  file_ = file;
  // Only the address is kept, so the table must outlive the peaks examined after this call.
  patterns_ = &patterns;
  strips_.push_front({file, {}});
  // New strips enter at the front, so the one dropped here is the oldest.
  if (strips_.size() > kKeptStrips) strips_.pop_back();
  follow_table(table);
}

void PageRecorder::examined(const detect::ExaminedPeak& peak) {
  const bool detected = peak.outcome.verdict == detect::PeakVerdict::Detected;
  // A peak that comes before any begin_file still needs a strip to go into.
  if (strips_.empty()) strips_.push_front({file_, {}});
  strips_.front().peaks.push_back(capture_strip(peak.buffers.block, peak_frequency_hz(peak),
                                                peak.context.settings.df, detected));
  const auto& merged = peak.outcome.merged;
  // A folded peak gets no new picture. The call and the patterns are tested here because
  // capture_picture dereferences both unchecked.
  if (!merged || merged->outcome == detect::MergeOutcome::Folded || !peak.outcome.best.call ||
      patterns_ == nullptr) {
    return;
  }
  // Keyed by the row's text, so a second capture for the same text replaces the first.
  pictures_.insert_or_assign(merged->row, capture_picture(peak, merged->row));
  // Comes after the insert: it removes the picture of a row whose text the merge replaced, and
  // keeps the new one only if the table holds its row.
  follow_table(peak.table);
}

void PageRecorder::follow_table(const detect::DetectionTable& table) {
  // Copied first, as the test below searches this copy.
  rows_ = table.rows();
  std::erase_if(pictures_, [&](const auto& entry) {
    return std::find(rows_.begin(), rows_.end(), entry.first) == rows_.end();
  });
}

DetectionPicture PageRecorder::capture_picture(const detect::ExaminedPeak& peak,
                                               const std::string& row) {
  const detect::PeakContext& context = peak.context;
  const Settings& settings = context.settings;
  const std::size_t entry = *peak.outcome.best.call;
  const detect::SampleTiming timing = detect::sample_timing(settings.opspeed, settings.df);

  DetectionPicture picture;
  picture.row = row;
  picture.callsign = context.calls[entry].callsign;
  picture.file = file_;
  picture.peakfreq_hz = peak_frequency_hz(peak);
  picture.starttime_h = context.span.starttime;
  picture.sampletime_s = timing.sampletime_s;
  picture.chiptime_s = timing.chiptime_s;
  picture.threshold_db = settings.thresholddbcor;
  picture.score_db = peak.outcome.best.score_db;
  // An entry beyond the pattern table leaves the chips empty rather than reading past its end.
  if (entry < patterns_->size()) {
    for (int chip = 0; chip < calls::PatternTable::kChipsPerEntry; ++chip) {
      picture.chips += patterns_->chip(entry, chip);
    }
  }
  const LagScores lags = capture_lag_scores(context.templates, entry, peak.buffers.spec2, peak.fft,
                                            peak.buffers.lanes);
  picture.lag_db = lags.db;
  picture.best_lag = lags.best_lag;
  const spectrum::Candidate& line = context.peaks[peak.index];
  const detect::Band band = detect::clamp_band(line.lo, line.hi);
  picture.envelope = capture_envelope(peak.buffers.block, band, peak.fft, narrow_spectrum_);
  return picture;
}

}  // namespace wexa::page
