#pragma once
// The examination of a file's peaks: every selected peak, strongest first, is
// turned into an envelope, a signal-to-noise estimate and the best matching
// call of the list; matches above the threshold become detections.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "calls/call_table.hpp"
#include "calls/pattern_table.hpp"
#include "detect/correlation_template.hpp"
#include "detect/detection_table.hpp"
#include "detect/envelope_recovery.hpp"
#include "detect/fft_engine.hpp"
#include "detect/peak_report.hpp"
#include "detect/snr_estimate.hpp"
#include "io/console.hpp"
#include "io/settings.hpp"
#include "io/worker_pool.hpp"
#include "spectrum/peak_list.hpp"
#include "spectrum/spectrum_store.hpp"
#include "spectrum/time_span.hpp"

namespace wexa::detect {

class PeakWatcher;

// Working arrays created once at start-up and reused for every peak.
struct CorrelationBuffers {
  BlockArray block{};  // records around the peak
  BlockArray spec2{};  // narrow-band spectrum, then envelope spectrum V
  LaneScratch lanes;   // four calls' cross spectra; the call search has its own
};

// What one file's correlation reads.
struct PeakContext {
  const Settings& settings;
  const calls::CallTable& calls;
  const TemplateBank& templates;  // of the calls, in call order
  const spectrum::PeakList& peaks;
  const spectrum::TimeSpan& span;
  std::filesystem::path outx_file;  // written for peak number outxpeak
};

// From the records in buffers.block to the transformed envelope Q in the
// engine's work buffer; buffers.spec2 is left holding the narrow-band spectrum.
// Returns the band gain.
float transform_envelope(Band band, CorrelationBuffers& buffers, FftEngine& fft);

// The values that describe a peak before its envelope is looked at.
struct PeakValues {
  double peakfreq_hz = 0.0;
  float peakdb = 0.0f;     // [dB] margin over the local noise
  float peakbw_hz = 0.0f;  // [Hz] (hi - lo) * df
};

PeakValues peak_values(const spectrum::Candidate& peak, std::int32_t nrec,
                       const Settings& settings);

// The best call of the list for one envelope spectrum. Without a call that
// scored above -1 dB (an empty list, say) `call` stays empty.
struct BestCall {
  float score_db = -1.0f;
  std::optional<std::size_t> call;  // call table index
  float start_h = 0.0f;             // [h] start of its transmission
};

// The search of the best call for one envelope spectrum after another: the
// template batches are cut into pieces that the threads take one by one, and
// the pieces' best calls are merged in call order, so the result is the same
// whatever the number of threads.
class CallSearch {
 public:
  CallSearch(const TemplateBank& templates, unsigned threads);

  // Every template against V, in call order; an equal score keeps the earlier call.
  BestCall best(ConstFloatBlock envelope_spectrum, SampleTiming timing, float starttime_h,
                const FftEngine& engine);

 private:
  static constexpr std::size_t kBatchesPerPiece = 4;  // 16 calls

  const TemplateBank& templates_;
  std::vector<BestCall> pieces_;  // the best call of each piece
  WorkerPool pool_;
  std::vector<LaneScratch> scratch_;  // one per thread
};

enum class PeakVerdict {
  Detected,        // reported and merged into the detection table
  BelowThreshold,  // the best score does not exceed thresholddbcor
  NothingToShow,   // no call matched, or the band held no signal at all
};

struct PeakOutcome {
  PeakVerdict verdict = PeakVerdict::NothingToShow;
  BestCall best;
  SnrEstimate snr;
  std::optional<MergedDetection> merged;  // with a detection
};

// Examines peak `index` of the list (index < its size): progress line,
// optional "outx.txt" and detail line, and the detection when there is one.
PeakOutcome examine_peak(const PeakContext& context, std::size_t index,
                         spectrum::SpectrumStore& store, FftEngine& fft,
                         CorrelationBuffers& buffers, CallSearch& search, DetectionTable& table,
                         Console& console);

// Takes one pending key; true when it was "q", the request to stop.
bool key_test(Console& console);

// What the peaks of one file leave for the driver to act on.
struct PeakLoopResult {
  bool stop_requested = false;              // "q" was taken
  std::vector<MergedDetection> detections;  // this file's, in peak order
};

// Examines every peak of `context.peaks`, strongest first, until "q" is taken;
// the calls are searched on `threads` of the settings. A watcher, when given,
// sees every peak right after its examination.
PeakLoopResult process_peaks(const PeakContext& context, spectrum::SpectrumStore& store,
                             FftEngine& fft, CorrelationBuffers& buffers, DetectionTable& table,
                             Console& console, PeakWatcher* watcher = nullptr);

}  // namespace wexa::detect
