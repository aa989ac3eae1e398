#pragma once
// From the working arrays of an examined peak to the data the page draws.
// Only run when the page is on: it costs a few transforms per detection.
#include <cstddef>

#include "detect/correlation_template.hpp"
#include "detect/envelope_recovery.hpp"
#include "detect/fft_engine.hpp"
#include "page/picture_data.hpp"

namespace wexa::page {

// The power of the records -200 ... 200 around the peak in `block`, in dB
// over their median.
PeakStrip capture_strip(detect::ConstFloatBlock block, double peakfreq_hz, double df_hz,
                        bool detected);

// The envelope Re(W conj B) recomputed from the records (the examination
// keeps only its spectrum), in time order and in units of its rms.
// Uses the engine's work buffer and `scratch`.
std::array<float, kEnvelopeSamples> capture_envelope(detect::ConstFloatBlock block,
                                                     detect::Band band, detect::FftEngine& fft,
                                                     detect::FloatBlock scratch);

struct LagScores {
  std::array<float, kLags> db{};  // see DetectionPicture::lag_db
  int best_lag = 0;               // [samples] of the first largest positive lag value
};

// The score of template `entry` of `templates` against the envelope spectrum
// V at every lag, formed as the examination forms its best one.
LagScores capture_lag_scores(const detect::TemplateBank& templates, std::size_t entry,
                             detect::ConstFloatBlock envelope_spectrum,
                             const detect::FftEngine& fft, detect::LaneScratch& scratch);

}  // namespace wexa::page
