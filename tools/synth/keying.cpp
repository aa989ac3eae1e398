/*
 * Turns a callsign into its chip string, and a chip string into the sample ranges where the
 * carrier is on.
 */
#include "synth/keying.hpp"

#include <algorithm>
#include <cmath>

#include "calls/opera_encoder.hpp"

namespace wexa::synth {

std::string transmission_chips(std::string_view call) {
  const auto pattern = calls::encode_opera(call);
  if (!pattern) return {};
  return *pattern + '0';
}

std::vector<SampleRun> keyed_runs(std::string_view chips, double start_s, double chip_s,
                                  double sample_rate_hz, std::int64_t samples) {
  // First sample at or after a chip boundary, kept within [0, samples].
  const auto boundary = [&](std::size_t chip) {
    // With 0.5 s chips at 5 samples/s, chip 1 starts at 2.5 and so at sample 3. One run's end and
    // a later run's begin use the same rounding, so they cannot overlap.
    const double first = std::ceil((start_s + static_cast<double>(chip) * chip_s) * sample_rate_hz);
    return static_cast<std::int64_t>(std::clamp(first, 0.0, static_cast<double>(samples)));
  };
  std::vector<SampleRun> runs;
  std::size_t chip = 0;
  while (chip < chips.size()) {
    if (chips[chip] != '1') {
      ++chip;
      continue;
    }
    std::size_t past = chip;
    while (past < chips.size() && chips[past] == '1') ++past;
    const SampleRun run{boundary(chip), boundary(past)};
    // Clamping makes runs outside the span empty; they are dropped here.
    if (run.begin < run.end) runs.push_back(run);
    chip = past;
  }
  return runs;
}

}  // namespace wexa::synth
