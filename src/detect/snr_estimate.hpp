#pragma once
// Signal-to-noise estimate of a line from its envelope spectrum V (2048
// floats, 1024 complex positions; position 0 is the envelope's mean, the
// keying sits in the lowest positions, the highest frequencies are at 512).
#include "detect/float_block.hpp"

namespace wexa::detect {

// Where the noise power was taken from.
enum class NoiseSource {
  AllPositions,  // the whole spectrum less the low positions
  FarPositions,  // 21 positions on each side of 512, for strong lines
};

struct SnrEstimate {
  float ptotal = 0.0f;    // power of all positions
  float plow = 0.0f;      // power of positions -4 ... 4
  float pfar = 0.0f;      // power of positions 482 ... 502 and 522 ... 542 (FarPositions only)
  float pnoise = 0.0f;    // noise power per position
  float bwfactor = 0.0f;  // opspeed * peakbw / 32
  float snrratio = 0.0f;  // before the conversion to dB
  float snrdb = 0.0f;     // [dB] shown as "dBOp"; 0 or -99.9 when snrratio <= 0
  NoiseSource noise = NoiseSource::AllPositions;
};

// Above this first ratio the noise is taken again from the far positions.
inline constexpr float kFarNoiseRatio = 2000.0f;

// `peakbw_hz` [Hz] the line's width, `opspeed` the Opera speed factor,
// `snroffset_db` [dB] added to a positive ratio's dB value.
SnrEstimate estimate_snr(ConstFloatBlock envelope_spectrum, float peakbw_hz, float opspeed,
                         float snroffset_db);

}  // namespace wexa::detect
