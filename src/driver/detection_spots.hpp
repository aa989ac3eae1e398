#pragma once
// New detections become spots: a row the table has just added is spotted;
// one that only replaced or folded into a row of the same event is not, and
// neither is a row that verbose > 2 lists below thresholddbcor.
#include <optional>
#include <string_view>
#include <vector>

#include "detect/detection_table.hpp"
#include "io/console.hpp"
#include "io/platform.hpp"
#include "io/settings.hpp"
#include "spotting/ipfix_message.hpp"
#include "spotting/spot_reporter.hpp"

namespace wexa {

// The spot of one detection row:
//   "2026-12-22 12:16:50 Q1XYZ  17151km 137550.050Hz   2mHz -42.8dBOp 100% 20.1dB 8.4"
// the call of columns 21-26; the frequency of columns 36-45 to the whole Hz,
// its millions (which the row drops from 1 MHz up) taken from `fc_hz`; the
// SNR of columns 56-60 to the whole dB (halves to even, held within -128…127);
// the date and time of columns 1-19 as seconds since 1970 UTC. None when the
// date or time cannot be read.
std::optional<spotting::Spot> spot_of_row(std::string_view row, double fc_hz);

// Offers the spot of every Added detection, then sends what is due.
void spot_new_detections(const std::vector<detect::MergedDetection>& detections,
                         const Settings& settings, spotting::SpotReporter& reporter,
                         Platform& platform, Console& console);

}  // namespace wexa
