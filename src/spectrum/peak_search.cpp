#include "spectrum/peak_search.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace wexa::spectrum {
namespace {

// Running sums S(k) = P(0) + ... + P(k) of the bin powers live in slot
// k mod kRingSlots. The scan itself needs S(i - 512) ... S(i + 1535); the rest
// of the ring is history, so that a line refined long after its best bin still
// finds the true sums around it.
constexpr std::int64_t kRingSlots = 8192;
constexpr std::int64_t kRingMask = kRingSlots - 1;
constexpr std::int32_t kFillRecords = 2048;
constexpr std::int32_t kReadAhead = 1536;     // [bins] position i reads record i + 1536
constexpr std::int32_t kNoiseOuter = 512;     // [bins] the noise takes 256 bins on each side,
constexpr std::int32_t kNoiseInner = 256;     // [bins] leaving out the 512 around the position
constexpr std::int32_t kMaxHalfWindow = 512;  // [bins] widest ns1, ns2 the ring can serve
constexpr std::int32_t kRebaseInterval = 16384;
constexpr std::size_t kListLimit = 600;
constexpr float kListStep = 1.25f;
constexpr float kReleaseFactor = 0.8f;
constexpr float kEdgeFraction = 0.1f;  // edges where the excess has fallen to a tenth (10 dB)
constexpr float kIdle = -1.0f;

// The refinement looks for the centre within h bins of the best bin, sums
// windows of up to 40 bins and seeks the edges within 250 bins of the centre:
// it reads S(p - 320) ... S(p + 320) around the best bin p.
constexpr std::int32_t kNarrowReach = 5;
constexpr std::int32_t kWideReach = 50;
constexpr std::int32_t kEdgeReach = 250;
constexpr std::int32_t kRefineReach = kWideReach + kEdgeReach + 20;
constexpr std::size_t kWindowValues = 2 * kRefineReach + 1;
// [positions] a best bin this far behind the scan is about to leave the ring.
constexpr std::int64_t kRingReach = kRingSlots - kReadAhead - kRefineReach;

static_assert((kRingSlots & kRingMask) == 0, "the ring size must be a power of two");
static_assert(kRingReach > 0, "the ring must hold a refinement window");

// The running sums S(first) ... S(first + 640) around one best bin.
struct SumWindow {
  const float* sums;
  std::int64_t first;
  float operator()(std::int64_t k) const { return sums[k - first]; }
};

// One detector: its window of 2 * half_width bins, its threshold and release
// level (linear power ratios).
struct Detector {
  std::int32_t half_width = 1;  // [bins]
  float threshold = 0.0f;
  float release = 0.0f;
  // A window sum below skip_factor * noise gives a ratio clearly below the
  // release level, rounding included: it can neither start nor hold a track,
  // so its division is skipped. 0 (never skip) for a release level so small
  // that float rounding near it is no longer relative, or infinite.
  double skip_factor = 0.0;

  static Detector from_db(std::int32_t half_width, float threshold_db) {
    return with_threshold(
        half_width, static_cast<float>(std::pow(10.0, static_cast<double>(threshold_db) / 10.0)));
  }
  Detector raised() const { return with_threshold(half_width, threshold * kListStep); }

 private:
  static Detector with_threshold(std::int32_t half_width, float threshold) {
    constexpr double kClearlyBelow = 1.0 - 1e-6;  // far beyond float rounding
    const float release = kReleaseFactor * threshold;
    // An infinite release level is no bound: a ratio that overflows to
    // infinity still reaches an infinite threshold.
    const bool bounded = release >= std::numeric_limits<float>::min() &&
                         release <= std::numeric_limits<float>::max();
    const double skip =
        bounded ? 2.0 * half_width * static_cast<double>(release) * kClearlyBelow : 0.0;
    return {half_width, threshold, release, skip};
  }
};

struct Track {
  float best_ratio = kIdle;
  std::int32_t best_bin = 0;  // scan position of best_ratio
  float best_noise = 0.0f;    // noise level at best_bin
  // Set once the ring is about to lose the sums around best_bin: they are in `window`.
  bool window_saved = false;
  std::array<float, kWindowValues> window{};  // S(best_bin - 320) ... S(best_bin + 320)

  bool idle() const { return best_ratio == kIdle; }

  // Follows one scan position; true when the track completes a candidate here.
  bool follow(float ratio, const Detector& detector, std::int32_t position, float noise) {
    if (ratio >= detector.threshold && ratio > best_ratio) {
      best_ratio = ratio;
      best_bin = position;
      best_noise = noise;
      window_saved = false;
    }
    return best_ratio > 0.0f && ratio < detector.release;
  }

  void reset() {
    best_ratio = kIdle;
    window_saved = false;
  }
};

struct WindowMax {
  float sum = 0.0f;
  std::int32_t at = 0;

  // Strictly greater only: the lowest k wins a tie.
  void offer(float value, std::int32_t k) {
    if (value > sum) {
      sum = value;
      at = k;
    }
  }
};

// First k from `centre` outwards (step -1 or +1, at most 250 bins) whose 2w-bin
// sum falls below `level`; the bin 250 away when there is none.
std::int32_t find_edge(SumWindow s, std::int32_t centre, std::int32_t w, float level, int step) {
  for (std::int32_t d = 0; d <= kEdgeReach; ++d) {
    const std::int32_t k = centre + step * d;
    if (s(k + w) - s(k - w) < level) return k;
  }
  return centre + step * kEdgeReach;
}

// Centre, width class and edges of a line whose best bin is p.
// h [bins] is the centre's search reach; threshold the track's threshold now.
Candidate refine(SumWindow s, std::int32_t p, float noise, std::int32_t h, float best_ratio,
                 float threshold) {
  // Without any power around p the best bin stays the centre.
  WindowMax m2{0.0f, p};
  WindowMax m10{0.0f, p};
  WindowMax m40{0.0f, p};
  for (std::int32_t k = p - h; k <= p + h; ++k) {
    m2.offer(s(k + 1) - s(k - 1), k);
    m10.offer(s(k + 5) - s(k - 5), k);
    m40.offer(s(k + 20) - s(k - 20), k);
  }

  // Mean power per bin above the noise in each window.
  const double nz = noise;
  const auto a2 = static_cast<float>(static_cast<double>(m2.sum) / 2.0 - nz);
  const auto a10 = static_cast<float>(static_cast<double>(m10.sum) / 10.0 - nz);
  const auto a40 = static_cast<float>(static_cast<double>(m40.sum) / 40.0 - nz);
  std::int32_t w = 20;
  const WindowMax* best = &m40;
  if (static_cast<double>(a2) > 2.0 * a10) {
    w = 1;
    best = &m2;
  } else if (static_cast<double>(a10) > 2.0 * a40) {
    w = 5;
    best = &m10;
  }
  const auto peak_mean = static_cast<float>(static_cast<double>(best->sum) / (2.0 * w));
  const std::int32_t c = best->at;

  // The sum over 2w bins of a signal a tenth of the excess above the noise.
  const auto edge_level =
      static_cast<float>(((peak_mean - nz) * static_cast<double>(kEdgeFraction) + nz) * w * 2.0);
  const std::int32_t lower = find_edge(s, c, w, edge_level, -1);
  const std::int32_t upper = find_edge(s, c, w, edge_level, +1);

  return Candidate{c, best_ratio / threshold, static_cast<std::int16_t>(lower - c),
                   static_cast<std::int16_t>(upper - c)};
}

}  // namespace

// The scan takes the records one at a time: the first kFillRecords fill the
// ring, every later one completes the step of the position kReadAhead bins
// before it, and the end of the spectrum completes the remaining steps.
class PeakScan {
 public:
  explicit PeakScan(const Settings& settings)
      : narrow_(Detector::from_db(std::clamp<std::int32_t>(settings.ns1, 1, kMaxHalfWindow),
                                  settings.thresholddbc)),
        wide_(Detector::from_db(std::clamp<std::int32_t>(settings.ns2, 1, kMaxHalfWindow),
                                settings.thresholddbi)),
        ring_(static_cast<std::size_t>(kRingSlots), 0.0f) {
    // One entry per step at most: the list never needs more room than this.
    list_.reserve(kListLimit + 1);
  }

  // Takes record `stored_` of the spectrum.
  void take(Record record) {
    if (stored_ < kFillRecords) {
      append(record);
    } else {
      step(static_cast<std::int32_t>(stored_ - kReadAhead), record);
    }
  }

  // The list once all `nrec` records are taken; past the last one the power is 0.
  CandidateList finish(std::int32_t nrec) {
    while (stored_ < kFillRecords) append(Record{});
    for (auto i = static_cast<std::int32_t>(stored_ - kReadAhead); i <= nrec - kNoiseOuter; ++i) {
      step(i, Record{});
    }
    return std::move(list_);
  }

 private:
  float sum(std::int64_t k) const { return ring_[static_cast<std::size_t>(k & kRingMask)]; }

  // Stores the next running sum. Past the last record the power is 0, so at
  // the last position S(nrec) is S(nrec - 1).
  void append(Record record) {
    const double power =
        static_cast<double>(record.re) * record.re + static_cast<double>(record.im) * record.im;
    accumulator_ = static_cast<float>(accumulator_ + power);
    ring_[static_cast<std::size_t>(stored_ & kRingMask)] = accumulator_;
    ++stored_;
  }

  // Position i, then the record i + kReadAhead.
  void step(std::int32_t i, Record ahead) {
    const float noise = noise_at(i);
    const float narrow_ratio = ratio_at(i, narrow_, noise);
    const float wide_ratio = ratio_at(i, wide_, noise);
    const bool narrow_done = narrow_track_.follow(narrow_ratio, narrow_, i, noise);
    const bool wide_done = wide_track_.follow(wide_ratio, wide_, i, noise);
    // When both complete here, the wide line stands for the narrow one.
    if (wide_done) {
      insert(refine_track(wide_track_, kWideReach, wide_.threshold));
    } else if (narrow_done) {
      insert(refine_track(narrow_track_, kNarrowReach, narrow_.threshold));
    }
    if (wide_done) wide_track_.reset();
    if (narrow_done) narrow_track_.reset();
    keep_history(narrow_track_, i);
    keep_history(wide_track_, i);

    append(ahead);
    if (i % kRebaseInterval == 0) rebase();
    control_list_size();
  }

  // Mean power of the bins i - 511 ... i - 256 and i + 257 ... i + 512.
  float noise_at(std::int64_t i) const {
    const double above = static_cast<double>(sum(i + kNoiseOuter)) - sum(i + kNoiseInner);
    const double below = static_cast<double>(sum(i - kNoiseInner)) - sum(i - kNoiseOuter);
    return static_cast<float>((above + below) / (2.0 * kNoiseInner));
  }

  // Mean power of the bins i - ns + 1 ... i + ns over the noise level; 0
  // stands for any ratio clearly below the detector's release level.
  float ratio_at(std::int64_t i, const Detector& detector, float noise) const {
    if (!(noise > 0.0f)) return 0.0f;
    const std::int32_t ns = detector.half_width;
    const double window = static_cast<double>(sum(i + ns)) - sum(i - ns);
    if (window < detector.skip_factor * noise) return 0.0f;
    const double mean = window / (2.0 * ns);
    return static_cast<float>(mean / noise);
  }

  Candidate refine_track(const Track& track, std::int32_t h, float threshold) {
    const std::int64_t first = static_cast<std::int64_t>(track.best_bin) - kRefineReach;
    const float* sums = track.window.data();
    if (!track.window_saved) {
      for (std::size_t j = 0; j < kWindowValues; ++j) {
        scratch_[j] = sum(first + static_cast<std::int64_t>(j));
      }
      sums = scratch_.data();
    }
    return refine(SumWindow{sums, first}, track.best_bin, track.best_noise, h, track.best_ratio,
                  threshold);
  }

  // Saves the sums around an active track's best bin before the read-ahead
  // overwrites the oldest of them.
  void keep_history(Track& track, std::int32_t i) {
    if (track.idle() || track.window_saved) return;
    if (static_cast<std::int64_t>(i) - track.best_bin < kRingReach) return;
    const std::int64_t first = static_cast<std::int64_t>(track.best_bin) - kRefineReach;
    for (std::size_t j = 0; j < kWindowValues; ++j) {
      track.window[j] = sum(first + static_cast<std::int64_t>(j));
    }
    track.window_saved = true;
  }

  // Keeps the 32-bit sums small on long spectra; every stored sum moves by
  // the same amount, so window sums change by rounding at most.
  void rebase() {
    for (float& value : ring_) value -= accumulator_;
    for (Track* track : {&narrow_track_, &wide_track_}) {
      if (!track->window_saved) continue;
      for (float& value : track->window) value -= accumulator_;
    }
    accumulator_ = 0.0f;
  }

  // Before all entries with an equal or larger bin.
  void insert(const Candidate& candidate) {
    const auto at =
        std::lower_bound(list_.begin(), list_.end(), candidate.bin,
                         [](const Candidate& entry, std::int32_t bin) { return entry.bin < bin; });
    list_.insert(at, candidate);
  }

  // A flood of lines raises both thresholds by 1.25 and drops the entries that
  // fall to the new threshold or below.
  void control_list_size() {
    if (list_.size() <= kListLimit) return;
    auto kept = list_.begin();
    for (Candidate& entry : list_) {
      entry.margin = entry.margin / kListStep;
      if (entry.margin > 1.0f) *kept++ = entry;
    }
    list_.erase(kept, list_.end());
    narrow_ = narrow_.raised();
    wide_ = wide_.raised();
  }

  Detector narrow_;
  Detector wide_;
  Track narrow_track_;
  Track wide_track_;
  std::vector<float> ring_;
  float accumulator_ = 0.0f;
  std::int64_t stored_ = 0;  // running sums stored so far: the next one is S(stored_)
  std::array<float, kWindowValues> scratch_{};
  CandidateList list_;
};

CandidateList search_peaks(SpectrumStore& store, const Settings& settings) {
  PeakScan scan(settings);
  store.rewind();
  const std::int32_t nrec = store.nrec();
  for (std::int32_t k = 0; k < nrec; ++k) scan.take(store.next());
  return scan.finish(nrec);
}

PeakFeed::PeakFeed(const Settings& settings) : scan_(std::make_unique<PeakScan>(settings)) {}

PeakFeed::~PeakFeed() = default;

void PeakFeed::take(std::span<const float> fields) {
  for (const float field : fields) {
    if (!has_re_) {
      re_ = field;
      has_re_ = true;
      continue;
    }
    has_re_ = false;
    // Beyond the records a store can number, the scan stops: the store is read instead.
    if (++records_ <= std::numeric_limits<std::int32_t>::max()) scan_->take(Record{re_, field});
  }
}

CandidateList PeakFeed::finish(std::int32_t nrec) { return scan_->finish(nrec); }

}  // namespace wexa::spectrum
