#pragma once
// The on/off keying of one Opera transmission: 240 chips of 0.256 * opspeed
// seconds each, the encoder's 239 chips and one final '0'; '1' is carrier on.
//
//   chips  "110110101001..." + "0"
//   sample n (time n / sample_rate_hz from the start of the span) is on when
//   start_s + c * chip_s <= n / sample_rate_hz < start_s + (c + 1) * chip_s
//   for a chip c that is '1'.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wexa::synth {

inline constexpr int kTransmissionChips = 240;

// [s] length of one chip.
inline double chip_seconds(double opspeed) { return 0.256 * opspeed; }

// The 240 chips a beacon keys for `call`; empty when the call holds no digit.
std::string transmission_chips(std::string_view call);

// Samples [begin, end).
struct SampleRun {
  std::int64_t begin = 0;
  std::int64_t end = 0;
  bool operator==(const SampleRun&) const = default;
};

// The runs of keyed-on samples within [0, samples), in order; neighbouring
// '1' chips form one run.
std::vector<SampleRun> keyed_runs(std::string_view chips, double start_s, double chip_s,
                                  double sample_rate_hz, std::int64_t samples);

}  // namespace wexa::synth
