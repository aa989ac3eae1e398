// The detection table and "detected.txt".
//
// Detection row, exactly 80 characters (columns from 1, blanks elsewhere):
//   1-10 date   12-19 time   21-26 call   28-34 distance "km"   36-47 frequency "Hz"
//   49-54 width "mHz"   56-64 snr "dBOp"   66-69 coverage "%"   71-76 score "dB"
//   77-80 peak margin [dB], kept for the merge and never part of the table
//   "2014-03-07 03:41:12 Q1XYZ   1234km 137512.346Hz   5mHz -23.5dBOp 100% 15.3dB 8.4"
//
// "detected.txt": columns 1-76 of every row, CR LF, oldest row first (newest
// first with reverseoutput), rewritten after every file.
#include "detect/detection_table.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "format/number_text.hpp"
#include "format/time_text.hpp"
#include "io/number_reader.hpp"
#include "io/text_file.hpp"

namespace wexa::detect {
namespace {

constexpr std::size_t kRowWidth = 80;
constexpr int kFirstRow = 6;  // of the table on the screen; the last row stays free
constexpr std::string_view kTableHeader =
    "   date      time   call   distance  frequency bandwidth  snr    correlation";

// Columns of the row (from 1) that the merge reads back.
struct Columns {
  std::size_t first;
  std::size_t width;
};
constexpr Columns kDayColumns{9, 2};
constexpr Columns kHourColumns{12, 2};
constexpr Columns kMinuteColumns{15, 2};
constexpr Columns kSecondColumns{18, 2};
constexpr Columns kCallColumns{21, 6};
constexpr Columns kFrequencyColumns{36, 10};
constexpr Columns kScoreColumns{71, 4};
constexpr Columns kMarginColumns{77, 4};

std::string_view columns(std::string_view row, Columns at) {
  if (at.first > row.size()) return {};
  return row.substr(at.first - 1, at.width);
}

double number_in(std::string_view row, Columns at) { return read_number(columns(row, at)); }

// Overwrites `row` from `column` (from 1) with `text`, never past its end.
void place(std::string& row, std::size_t column, std::string_view text) {
  const std::size_t start = column - 1;
  if (start >= row.size()) return;
  row.replace(start, std::min(text.size(), row.size() - start), text.substr(0, row.size() - start));
}

// `blanks` blanks, then `text`; of that the last `keep` characters.
std::string last_chars(std::string_view text, std::size_t blanks, std::size_t keep) {
  std::string padded(blanks, ' ');
  padded += text;
  if (padded.size() < keep) padded.insert(0, keep - padded.size(), ' ');
  return padded.substr(padded.size() - keep);
}

// floor(x + 0.5) with x evaluated in double, stored as a 32-bit float
// (beyond the float range as an infinity).
float rounded_float(double x) {
  const double rounded = std::floor(x + 0.5);
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  if (rounded > std::numeric_limits<float>::max()) return kInfinity;
  if (rounded < -std::numeric_limits<float>::max()) return -kInfinity;
  return static_cast<float>(rounded);
}

// A rounded tenth-value "ddd" shown as "dd.d": the last digit becomes the decimal.
std::string with_one_decimal(std::string_view digits) {
  std::string text(digits.substr(0, digits.size() - 1));
  text += '.';
  text += digits.back();
  return text;
}

std::string distance_field(float distance_km) {
  return last_chars(format::float_text(rounded_float(distance_km)), 4, 5) + "km";
}

// Millihertz with the point put back; from 1 MHz up only the last six digits
// before the point remain.
std::string frequency_field(double peakfreq_hz) {
  const double millihertz = std::floor(1000.0 * peakfreq_hz + 0.5);
  const std::string digits = last_chars(format::double_text(millihertz), 8, 9);
  return digits.substr(0, 6) + "." + digits.substr(6) + "Hz";
}

std::string width_field(float peakbw_hz) {
  return last_chars(format::float_text(rounded_float(1000.0 * peakbw_hz)), 2, 3) + "mHz";
}

// Four characters "-dd.d"-style; a value below -99.95 loses its minus sign.
std::string snr_field(float snrdb) {
  return with_one_decimal(last_chars(format::float_text(rounded_float(10.0 * snrdb)), 3, 4)) +
         "dBOp";
}

std::string coverage_field(float coverage) {
  return last_chars(format::float_text(rounded_float(100.0 * coverage)), 2, 3) + "%";
}

// "dd.d" from a value in dB, the last three characters of its tenths.
std::string tenths_field(float value_db) {
  return with_one_decimal(last_chars(format::float_text(rounded_float(10.0 * value_db)), 3, 3));
}

// Seconds of the day from the row's time text.
std::int32_t seconds_of_day(std::string_view row) {
  const auto part = [&](Columns at) {
    return static_cast<std::int32_t>(std::nearbyint(number_in(row, at)));
  };
  return part(kHourColumns) * 3600 + part(kMinuteColumns) * 60 + part(kSecondColumns);
}

// Day difference of two rows' dates; a jump of more than half a month is a
// change of month between them.
std::int32_t day_difference(std::string_view newer, std::string_view older) {
  const auto day = [](std::string_view row) {
    return static_cast<std::int32_t>(std::nearbyint(number_in(row, kDayColumns)));
  };
  std::int32_t dd = day(newer) - day(older);
  if (dd > 15) dd = -1;
  if (dd < -15) dd = 1;
  return dd;
}

// The score a stored row competes with: its margin and correlation columns.
double stored_score(std::string_view row) {
  return 0.2 * number_in(row, kMarginColumns) + number_in(row, kScoreColumns);
}

bool same_event(std::string_view new_row, std::string_view row, std::int32_t dt_s,
                const Settings& settings) {
  const double abs_dt_s = std::abs(static_cast<double>(dt_s));
  if (columns(new_row, kCallColumns) == columns(row, kCallColumns)) {
    const double limit_s =
        static_cast<double>(settings.opspeed) * static_cast<double>(settings.timetol) * 0.256;
    return abs_dt_s <= limit_s;
  }
  const float df_hz =
      static_cast<float>(number_in(new_row, kFrequencyColumns) - number_in(row, kFrequencyColumns));
  const double spacing_hz =
      static_cast<double>(settings.minpeakspacing) * static_cast<double>(settings.df);
  const double transmission_s = 61.44 * static_cast<double>(settings.opspeed);
  return std::abs(static_cast<double>(df_hz)) < spacing_hz && abs_dt_s <= transmission_s;
}

}  // namespace

std::string DetectionTable::make_row(const Detection& detection, const spectrum::TimeSpan& span) {
  const std::string time = format::time_text(detection.reporttime);
  const bool morning = read_number(std::string_view(time).substr(0, 2)) < 12.0;
  const std::string_view date = morning ? span.enddate : span.startdate;

  std::string callsign(detection.callsign);
  callsign.append(6, ' ');

  std::string row(kRowWidth, ' ');
  place(row, 1, date.substr(0, 10));
  place(row, 12, time);
  place(row, 21, std::string_view(callsign).substr(0, 6));
  place(row, 28, distance_field(detection.distance_km));
  place(row, 36, frequency_field(detection.peakfreq));
  place(row, 49, width_field(detection.peakbw));
  place(row, 56, snr_field(detection.snrdb));
  place(row, 66, coverage_field(detection.coverage));
  place(row, 71, tenths_field(detection.bestscore) + "dB");
  place(row, 77, tenths_field(detection.peakdb));
  return row;
}

MergedDetection DetectionTable::add(const Detection& detection, const spectrum::TimeSpan& span,
                                    const Settings& settings, Console& console) {
  const std::string row = make_row(detection, span);
  console.line_end();
  console.write(row);
  console.line_end();
  console.put_cursor(2, 1);

  const std::int32_t new_seconds = seconds_of_day(row);
  const double new_score =
      0.2 * static_cast<double>(detection.peakdb) + static_cast<double>(detection.bestscore);
  for (std::size_t i = rows_.size(); i-- > 0;) {
    const std::string& stored = rows_[i];
    const std::int32_t dt_s =
        new_seconds - seconds_of_day(stored) + 86400 * day_difference(row, stored);
    if (same_event(row, stored, dt_s, settings)) {
      if (!(new_score > stored_score(stored))) return {MergeOutcome::Folded, row};
      rows_[i] = row;
      return {MergeOutcome::Replaced, row};
    }
    if (dt_s > 0) {
      rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(i) + 1, row);
      return {MergeOutcome::Added, row};
    }
  }
  rows_.insert(rows_.begin(), row);
  return {MergeOutcome::Added, row};
}

std::error_code DetectionTable::show_and_write(const Settings& settings,
                                               const std::filesystem::path& detected_file,
                                               Console& console) {
  console.put_cursor(5, 1);
  console.write_line(kTableHeader);

  // On a screen only the newest rows that fit under the header are shown, so
  // that the status rows never scroll away; the file holds every row.
  std::size_t shown_rows = rows_.size();
  if (const std::optional<int> height = console.height()) {
    shown_rows = std::min(shown_rows, static_cast<std::size_t>(std::max(0, *height - kFirstRow)));
  }
  const bool newest_first = settings.reverseoutput != 0;
  std::string text;
  text.reserve(rows_.size() * (kShownWidth + kLineEnd.size()));
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const std::string_view shown =
        std::string_view(newest_first ? rows_[rows_.size() - 1 - i] : rows_[i])
            .substr(0, kShownWidth);
    const bool fits = newest_first ? i < shown_rows : i >= rows_.size() - shown_rows;
    if (fits) console.write_line(shown);
    text += shown;
    text += kLineEnd;
  }
  const std::error_code error = write_file(detected_file, text);
  console.put_cursor(1, 1);

  if (settings.outxpeak > 0) rows_.clear();
  return error;
}

}  // namespace wexa::detect
