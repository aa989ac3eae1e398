#pragma once
// The search for narrow spectral lines: one pass over the store, two detectors
// (narrow window ns1, wide window ns2) with hysteresis against the local
// noise, each line refined to its centre, width class and 10 dB edges.
#include "io/settings.hpp"
#include "spectrum/peak_list.hpp"
#include "spectrum/spectrum_store.hpp"

namespace wexa::spectrum {

// Scans the store once from record 0 (it is rewound first) and returns the
// candidate lines ascending by bin, at most 600 of them after every step.
// Uses ns1, ns2 [bins] (clamped to 1 ... 512), thresholddbc and thresholddbi [dB].
// A store of fewer than 1024 records gives an empty list.
CandidateList search_peaks(SpectrumStore& store, const Settings& settings);

}  // namespace wexa::spectrum
