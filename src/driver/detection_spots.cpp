#include "driver/detection_spots.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

#include "format/ascii.hpp"
#include "io/number_reader.hpp"
#include "io/text_file.hpp"

namespace wexa {
namespace {

constexpr double kMillionHz = 1e6;
constexpr double kLargestFrequencyHz = 1099511627775.0;  // 2^40 - 1, five bytes

// Columns `first` to `last` (from 1) of a row.
std::string_view columns(std::string_view row, std::size_t first, std::size_t last) {
  if (row.size() < last) return {};
  return row.substr(first - 1, last - first + 1);
}

// The digits of `text`, all of them, as a number; none when any is not a digit.
std::optional<std::int64_t> digits(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (!ascii::is_digit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "YYYY-MM-DD hh:mm:ss" (the hour may read 24) as seconds since 1970.
std::optional<std::int64_t> moment_of(std::string_view date_time) {
  if (date_time.size() != 19 || date_time[4] != '-' || date_time[7] != '-' ||
      date_time[10] != ' ' || date_time[13] != ':' || date_time[16] != ':') {
    return std::nullopt;
  }
  const auto year = digits(date_time.substr(0, 4));
  const auto month = digits(date_time.substr(5, 2));
  const auto day = digits(date_time.substr(8, 2));
  const auto hour = digits(date_time.substr(11, 2));
  const auto minute = digits(date_time.substr(14, 2));
  const auto second = digits(date_time.substr(17, 2));
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{static_cast<int>(*year)},
                                         std::chrono::month{static_cast<unsigned>(*month)},
                                         std::chrono::day{static_cast<unsigned>(*day)}};
  if (!date.ok() || *hour > 24 || *minute > 59 || *second > 59) return std::nullopt;
  const std::int64_t days = std::chrono::sys_days(date).time_since_epoch().count();
  return days * 86400 + *hour * 3600 + *minute * 60 + *second;
}

// The row keeps the last six digits before the point; the millions are the
// ones that put it nearest the centre of the spectrum.
std::uint64_t frequency_hz(double shown_hz, double fc_hz) {
  double hz = shown_hz;
  if (std::isfinite(fc_hz)) {
    const double millions = std::nearbyint((fc_hz - shown_hz) / kMillionHz);
    if (millions > 0.0) hz += millions * kMillionHz;
  }
  return static_cast<std::uint64_t>(std::clamp(std::nearbyint(hz), 0.0, kLargestFrequencyHz));
}

std::int8_t snr_db(double shown_db) {
  return static_cast<std::int8_t>(std::clamp(std::nearbyint(shown_db), -128.0, 127.0));
}

}  // namespace

std::optional<spotting::Spot> spot_of_row(std::string_view row, double fc_hz) {
  const std::optional<std::int64_t> moment = moment_of(columns(row, 1, 19));
  if (!moment || *moment < 0 || *moment > std::int64_t{std::numeric_limits<std::uint32_t>::max()})
    return std::nullopt;
  spotting::Spot spot;
  spot.callsign = spotting::network_callsign(trim_blanks(columns(row, 21, 26)));
  spot.frequency_hz = frequency_hz(read_number(columns(row, 36, 45)), fc_hz);
  spot.snr_db = snr_db(read_number(columns(row, 56, 60)));
  spot.flow_start_s = static_cast<std::uint32_t>(*moment);
  return spot;
}

void spot_new_detections(const std::vector<detect::MergedDetection>& detections,
                         const Settings& settings, spotting::SpotReporter& reporter,
                         Platform& platform, Console& console) {
  for (const detect::MergedDetection& detection : detections) {
    if (detection.outcome != detect::MergeOutcome::Added) continue;
    // Above 2, verbose lists every peak's best call: only a score that shows
    // above the threshold is a detection for the world.
    if (settings.verbose > 2 &&
        !(read_number(columns(detection.row, 71, 74)) > settings.thresholddbcor)) {
      continue;
    }
    if (const auto spot = spot_of_row(detection.row, settings.fc)) {
      reporter.offer(*spot, platform, console);
    }
  }
  reporter.poll(platform, console);
}

}  // namespace wexa
