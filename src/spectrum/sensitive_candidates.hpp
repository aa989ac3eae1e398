#pragma once
// Candidate lines of the sensitive search: the K bins (or half bins) with the
// highest power over the far local noise, with no dB gate. The decision is
// left to the correlation statistic, whose false-alarm rate is known.
//
//   r1(k) = P(k) / noise(k),  P = |X|^2
//   rh(k) = |h(k)|^2 / (0.9006 noise(k)),  h the value half a bin above k
//   noise(k) = mean P over k-511 ... k-256 and k+257 ... k+512
//
// A candidate is a Candidate with margin = max(r1, rh) (linear), lo = 0 and
// hi = 1 when the half-bin value won (the line sits between k and k + 1),
// hi = 0 otherwise.
#include <complex>

#include "spectrum/peak_list.hpp"
#include "spectrum/spectrum_store.hpp"

namespace wexa::spectrum {

// Mean |h|^2 over P of white noise: the four weights' energy, 80/9 / pi^2.
inline constexpr double kHalfBinNoiseGain = 0.9006;
// Two candidates are more than this many bins apart.
inline constexpr int kSensitiveSpacingBins = 3;

// The spectrum's value half a bin above k from X(k-1), X(k), X(k+1), X(k+2):
// the rectangular window's interpolation kernel cut to four terms.
std::complex<double> half_bin_value(std::complex<double> below, std::complex<double> at,
                                    std::complex<double> above, std::complex<double> above2);

// Scans the store once (rewinding it first) over the bins with a full block of
// 1024 records around them and a full far-noise window, and returns at most
// `count` candidates, ascending by bin: the largest ratios taken greedily,
// each more than kSensitiveSpacingBins from one already taken (a tie goes to
// the lower bin). Bins whose ratio is not finite are never taken.
CandidateList find_sensitive_candidates(SpectrumStore& store, int count);

}  // namespace wexa::spectrum
