#pragma once
// Envelope recovery of one spectral line from the 1024 records around it.
//
//   block [2048 floats]  records peakbin-512 ... peakbin+511 as re, im, re, ...;
//                        the peak's own record is at floats 1024, 1025
//   work  [2048 floats]  the FFT engine's buffer, 1024 complex positions
//
// The narrow band (the line's own bins, scaled to unit energy) and the wide
// band (all 1024 bins) are placed so that the record at offset j from the
// peak lands at position j mod 1024; transformed, they are the line's carrier
// reference B and its time signal W. The envelope is Re(W conj B).
#include <cstdint>
#include <span>

#include "detect/float_block.hpp"

namespace wexa::detect {

// The line's bins [lo, hi] relative to the peak record: -512 <= lo <= 0 <= hi <= 511.
struct Band {
  int lo = 0;
  int hi = 0;
};

// peaklo and peakhi forced into the block, so that a damaged peak list cannot
// reach past it.
Band clamp_band(std::int16_t peaklo, std::int16_t peakhi);

// 1 / sqrt(energy of the records lo ... hi); infinite for an all-zero band.
float band_gain(ConstFloatBlock block, Band band);

// work = 0, then the band's records times bandgain at positions j mod 1024.
void load_narrow_band(ConstFloatBlock block, Band band, float bandgain, FloatBlock work);

// work = all 1024 records, unscaled, at positions j mod 1024.
void load_wide_band(ConstFloatBlock block, FloatBlock work);

// With B the transformed narrow band and W the transformed wide band in work:
// e(n) = Re(W(n) conj B(n)), then work(n) = e(n) conj C(n) (C: twist table).
void load_twisted_envelope(ConstFloatBlock narrow_spectrum, ConstFloatBlock twist, FloatBlock work);

// V(n) = conj Q(n) / 1024^2 from the transformed envelope Q.
void store_envelope_spectrum(ConstFloatBlock q, FloatBlock v);

}  // namespace wexa::detect
