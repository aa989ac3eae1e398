#include "spectrum/sensitive_candidates.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <queue>
#include <vector>

namespace wexa::spectrum {
namespace {

// The far-noise flanks, in bins from the candidate.
constexpr std::int64_t kFlankNear = 256;
constexpr std::int64_t kFlankFar = 512;
constexpr double kFlankBins = 2.0 * (kFlankFar - kFlankNear);
// The block of the correlation: records k - 512 ... k + 511.
constexpr std::int64_t kBlockBelow = kBlockRecords / 2;
// Records held back: far flank below the oldest bin still needed.
constexpr std::size_t kRing = 2048;  // a power of two
// Each greedy pick excludes at most this many other bins, so the picks all lie
// among the best (1 + kExcluded) * count ratios.
constexpr std::size_t kExcluded = 2 * kSensitiveSpacingBins;
// [bins] between fresh sums of the flanks.
constexpr std::int64_t kResumEvery = 4096;

struct Ranked {
  float ratio = 0.0f;
  std::int32_t bin = 0;
  bool half = false;
};

// Higher ratio first; a tie goes to the lower bin.
bool better(const Ranked& a, const Ranked& b) {
  if (a.ratio != b.ratio) return a.ratio > b.ratio;
  return a.bin < b.bin;
}

struct WorseOnTop {
  bool operator()(const Ranked& a, const Ranked& b) const { return better(a, b); }
};

class RecordRing {
 public:
  void put(std::int64_t bin, Record record) {
    const std::size_t slot = slot_of(bin);
    re_[slot] = record.re;
    im_[slot] = record.im;
    power_[slot] = re_[slot] * re_[slot] + im_[slot] * im_[slot];
  }
  double re(std::int64_t bin) const { return re_[slot_of(bin)]; }
  double im(std::int64_t bin) const { return im_[slot_of(bin)]; }
  double power(std::int64_t bin) const { return power_[slot_of(bin)]; }

 private:
  static std::size_t slot_of(std::int64_t bin) {
    return static_cast<std::size_t>(bin) & (kRing - 1);
  }
  std::array<double, kRing> re_{};
  std::array<double, kRing> im_{};
  std::array<double, kRing> power_{};
};

// |h(k)|^2 of half_bin_value, in plain arithmetic: the scan's hot spot.
double half_bin_power(const RecordRing& ring, std::int64_t k) {
  constexpr double kOuter = 2.0 / 3.0 / std::numbers::pi;
  constexpr double kInner = 2.0 / std::numbers::pi;
  const double re =
      kOuter * (ring.re(k - 1) - ring.re(k + 2)) + kInner * (ring.re(k) - ring.re(k + 1));
  const double im =
      kOuter * (ring.im(k - 1) - ring.im(k + 2)) + kInner * (ring.im(k) - ring.im(k + 1));
  return re * re + im * im;
}

// A bin enters a full pool only when its ratio exceeds the pool's lowest,
// `worst`. The quotients are left out where products prove they do not:
// P < worst (1 - 1e-9) noise, and the same for the half-bin value; the margin
// lies far above the products' rounding, and bounds near underflow (or no
// noise at all) are left to the quotients.
class PoolBound {
 public:
  explicit PoolBound(float worst) : scaled_(static_cast<double>(worst) * kMargin) {}
  bool keeps_out(double power, double half_power, double noise, double half_noise) const {
    const double bound = scaled_ * noise;
    const double half_bound = scaled_ * half_noise;
    return bound > kSmallest && half_bound > kSmallest && power < bound && half_power < half_bound;
  }

 private:
  static constexpr double kMargin = 1.0 - 1e-9;
  static constexpr double kSmallest = 1e-300;
  double scaled_;
};

std::vector<Ranked> take_spaced(std::vector<Ranked> pool, int count) {
  std::sort(pool.begin(), pool.end(), better);
  std::vector<Ranked> taken;
  for (const Ranked& entry : pool) {
    if (taken.size() >= static_cast<std::size_t>(count)) break;
    const bool clear = std::none_of(taken.begin(), taken.end(), [&](const Ranked& t) {
      return std::abs(static_cast<std::int64_t>(t.bin) - entry.bin) <= kSensitiveSpacingBins;
    });
    if (clear) taken.push_back(entry);
  }
  return taken;
}

}  // namespace

std::complex<double> half_bin_value(std::complex<double> below, std::complex<double> at,
                                    std::complex<double> above, std::complex<double> above2) {
  return ((2.0 / 3.0) * below + 2.0 * at - 2.0 * above - (2.0 / 3.0) * above2) / std::numbers::pi;
}

CandidateList find_sensitive_candidates(SpectrumStore& store, int count) {
  CandidateList result;
  const std::int64_t nrec = store.nrec();
  const std::int64_t first = kBlockBelow;
  const std::int64_t last = nrec - 1 - kFlankFar;
  if (count <= 0 || last < first) return result;

  store.rewind();
  RecordRing ring;
  std::int64_t read = 0;
  const auto read_through = [&](std::int64_t bin) {
    for (; read <= bin; ++read) ring.put(read, store.next());
  };
  read_through(first + kFlankFar);
  double below = 0.0;  // sum of P over k-511 ... k-256
  double above = 0.0;  // sum of P over k+257 ... k+512
  // Summed afresh now and then, so that a huge line leaves no rounding residue behind.
  const auto sum_flanks = [&](std::int64_t k) {
    below = 0.0;
    above = 0.0;
    for (std::int64_t b = k - kFlankFar + 1; b <= k - kFlankNear; ++b) below += ring.power(b);
    for (std::int64_t b = k + kFlankNear + 1; b <= k + kFlankFar; ++b) above += ring.power(b);
  };
  sum_flanks(first);

  const std::size_t pool_size = (1 + kExcluded) * static_cast<std::size_t>(count);
  std::priority_queue<Ranked, std::vector<Ranked>, WorseOnTop> pool;
  std::optional<PoolBound> bound;  // once the pool is full
  const auto consider = [&](double r1, double rh, std::int64_t k) {
    const bool half = rh > r1;
    const Ranked entry{static_cast<float>(half ? rh : r1), static_cast<std::int32_t>(k), half};
    if (!std::isfinite(entry.ratio)) return;
    if (pool.size() < pool_size) {
      pool.push(entry);
    } else if (better(entry, pool.top())) {
      pool.pop();
      pool.push(entry);
    } else {
      return;
    }
    if (pool.size() == pool_size) bound.emplace(pool.top().ratio);
  };
  for (std::int64_t k = first;; ++k) {
    const double noise = (below + above) / kFlankBins;
    const double half_noise = kHalfBinNoiseGain * noise;
    const double power = ring.power(k);
    const double half_power = half_bin_power(ring, k);
    if (!bound || !bound->keeps_out(power, half_power, noise, half_noise)) {
      consider(power / noise, half_power / half_noise, k);
    }
    if (k == last) break;
    read_through(k + 1 + kFlankFar);
    if ((k + 1 - first) % kResumEvery == 0) {
      sum_flanks(k + 1);
    } else {
      below += ring.power(k + 1 - kFlankNear) - ring.power(k + 1 - kFlankFar);
      above += ring.power(k + 1 + kFlankFar) - ring.power(k + 1 + kFlankNear);
    }
  }

  std::vector<Ranked> ranked;
  ranked.reserve(pool.size());
  for (; !pool.empty(); pool.pop()) ranked.push_back(pool.top());
  std::vector<Ranked> taken = take_spaced(std::move(ranked), count);
  std::sort(taken.begin(), taken.end(),
            [](const Ranked& a, const Ranked& b) { return a.bin < b.bin; });
  for (const Ranked& t : taken) {
    result.push_back({t.bin, t.ratio, 0, static_cast<std::int16_t>(t.half ? 1 : 0)});
  }
  return result;
}

}  // namespace wexa::spectrum
