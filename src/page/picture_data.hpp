#pragma once
// What the page draws, captured while a file's peaks are examined.
#include <array>
#include <string>
#include <vector>

namespace wexa::page {

inline constexpr int kEnvelopeSamples = 1024;
inline constexpr int kLags = 2048;  // lag index k is lag k - 1024 [samples]
inline constexpr int kStripHalfBins = 200;
inline constexpr int kStripBins = 2 * kStripHalfBins + 1;
inline constexpr float kFloorDb = -10.0f;  // [dB] lower edge of every dB axis

// One detection of the run: its envelope against the call's chips at the
// best lag, and the correlation score of that call over every lag.
struct DetectionPicture {
  std::string row;       // the detection table row (80 characters) it belongs to
  std::string callsign;  // as in the call list
  std::string file;      // spectrum file name
  double peakfreq_hz = 0.0;
  float starttime_h = 0.0f;   // [h] start of the span
  float sampletime_s = 0.0f;  // [s] one envelope sample
  float chiptime_s = 0.0f;    // [s] one chip
  float threshold_db = 0.0f;  // thresholddbcor
  float score_db = 0.0f;      // the best score
  int best_lag = 0;           // [samples] after the span's start, -1024 ... 1023
  std::string chips;          // the call's 240 chips ('1' on)
  // Sample k at starttime + k * sampletime, in units of its own rms.
  std::array<float, kEnvelopeSamples> envelope{};
  // [dB] 10 log10(a^2 / mean square) per lag, kFloorDb where a <= 0.
  std::array<float, kLags> lag_db{};
};

// The power around one examined peak.
struct PeakStrip {
  double peakfreq_hz = 0.0;
  double df_hz = 0.0;  // [Hz] bin spacing
  bool detected = false;
  // [dB] over the strip's median, bins -200 ... 200 from the peak, at least kFloorDb.
  std::array<float, kStripBins> power_db{};
};

// Every examined peak of one processed file, in examination order.
struct SpectrumStrip {
  std::string file;
  std::vector<PeakStrip> peaks;
};

}  // namespace wexa::page
