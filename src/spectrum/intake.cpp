/*
 * Opens the local copy, refuses it when too short, and otherwise reads the header fields in file
 * order and derives the span from them. Dates pass through text cut by digit position, and nothing
 * validates them: a malformed header gives an odd date, not an error. On success the text stays
 * open for the caller to read on.
 */
#include "spectrum/intake.hpp"

#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "format/time_text.hpp"

namespace wexa::spectrum {
namespace {

constexpr int kStatusRows = 4;
constexpr int kColumns = 80;

// Days of each month, two digits a month: December of the year before,
// January ... December, January of the year after.
constexpr std::string_view kMonthLengths = "3131283130313031313031303131";

// The last `width` characters of `value` in decimal with zeros in front.
std::string padded_decimal(std::int32_t value, std::size_t width) {
  // The longest 32-bit value, -2147483648, takes 11 characters, so the conversion always fits.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  std::string text(width, '0');
  text.append(digits, end);
  // The zeros in front guarantee at least `width` characters: 93000 at width 6 becomes
  // "00000093000", then "093000". Longer values lose their leading digits.
  return text.substr(text.size() - width);
}

// The leading whole number of a short digit text ("09" -> 9, "-5" -> -5),
// 0 when there is none.
std::int32_t text_value(std::string_view text) {
  std::int32_t value = 0;
  // On failure from_chars leaves `value` untouched, which is where the 0 comes from.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string date_text(std::int32_t yyyymmdd) {
  const std::string digits = padded_decimal(yyyymmdd, 8);
  return digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2);
}

// The month table of one header year.
class MonthTable {
 public:
  // Month m sits at offset 2 * m, so February is at 4. Months 0 and 13 belong to neighbouring
  // years but have 31 days in any year, so one table is enough.
  explicit MonthTable(std::int32_t year) : entries_(kMonthLengths) {
    if (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) entries_.replace(4, 2, "29");
  }
  // Days of `month` (0 ... 13); a month outside the table, which only a
  // malformed header date gives, has 0 days.
  std::int32_t days(std::int32_t month) const {
    if (month < 0 || month > 13) return 0;
    return text_value(std::string_view(entries_).substr(2 * static_cast<std::size_t>(month), 2));
  }

 private:
  std::string entries_;
};

struct CalendarDay {
  std::int32_t year;
  std::int16_t month;
  std::int32_t day;

  std::string text() const { return date_text(year * 10000 + month * 100 + day); }
};

// Needs the "YYYY-MM-DD" layout; substr throws when the text ends before an offset.
CalendarDay calendar_day(std::string_view header_date) {
  return {text_value(header_date.substr(0, 4)),
          static_cast<std::int16_t>(text_value(header_date.substr(5, 2))),
          text_value(header_date.substr(8, 2))};
}

// A negative start time means the span began before midnight, and the date moves back by one day,
// never more. For 2014-03-01 the day becomes 0, the month 2 and the day 28.
std::string start_date(const std::string& header_date, float starttime, const MonthTable& table) {
  if (!(starttime < 0.0f)) return header_date;
  CalendarDay date = calendar_day(header_date);
  date.day -= 1;
  if (date.day < 1) {
    date.month = static_cast<std::int16_t>(date.month - 1);
    if (date.month < 1) {
      date.month = 12;
      date.year -= 1;
    }
    // Looked up after the month has changed, as the length wanted is that of the earlier month.
    date.day = table.days(date.month);
  }
  return date.text();
}

// The next day when one more transmission after the span reaches midnight.
std::string end_date(const std::string& header_date, float endtime, float opspeed,
                     const MonthTable& table) {
  // The following day is worked out first and used only if the test at the end asks for it.
  // December 31 becomes day 32, then month 13, then January 1 of the next year.
  CalendarDay date = calendar_day(header_date);
  date.day += 1;
  if (date.day > table.days(date.month)) {
    date.month = static_cast<std::int16_t>(date.month + 1);
    date.day = 1;
  }
  if (date.month > 12) {
    date.month = 1;
    date.year += 1;
  }
  // With opspeed 4 a transmission lasts 245.76 s or 0.068 h: an end at 23.95 h gives the next day,
  // one at 23.90 h does not.
  const double transmission_hours = static_cast<double>(opspeed) * 61.44 / 3600.0;
  if (static_cast<double>(endtime) + transmission_hours >= 24.0) return date.text();
  return header_date;
}

void clear_status_rows(Console& console) {
  const std::string blanks(kColumns, ' ');
  for (int row = 1; row <= kStatusRows; ++row) {
    console.put_cursor(row, 1);
    console.write_line(blanks);
  }
}

// A copy that did not open or cannot be measured counts as 0 bytes and so takes the same path as a
// short one.
std::uintmax_t copy_length(const SpectrumText& text, const std::filesystem::path& copy) {
  if (!text.is_open()) return 0;
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(copy, error);
  return error ? 0 : bytes;
}

void show_too_short(Console& console, const std::string& currentfile) {
  console.write_status("cannot use " + currentfile + ": its copy is shorter than " +
                       std::to_string(kMinCopyBytes) + " bytes");
}

}  // namespace

std::string header_date_text(std::int32_t date) { return date_text(date); }

// Splits the field into digit pairs without range checks and adds them up in double, rounding to
// float once.
float center_time(std::int32_t time) {
  const std::string hhmmss = padded_decimal(time, 6);
  const double hours =
      static_cast<double>(text_value(std::string_view(hhmmss).substr(0, 2))) +
      static_cast<double>(text_value(std::string_view(hhmmss).substr(2, 2))) / 60.0 +
      static_cast<double>(text_value(std::string_view(hhmmss).substr(4, 2))) / 3600.0;
  return static_cast<float>(hours);
}

TimeSpan time_span(std::int32_t date, std::int32_t time, float df_hz, float opspeed) {
  TimeSpan span;
  span.header_date = header_date_text(date);
  span.centertime = center_time(time);
  // A bin spacing of df_hz corresponds to 1 / df_hz seconds of signal, half on each side: 0.0005
  // Hz gives 1000 s or 0.278 h. df_hz must be above 0.
  const double halfspan_hours = 0.5 / static_cast<double>(df_hz) / 3600.0;
  // Times are not wrapped at midnight: a start below 0 or an end of 24 and more is what the date
  // functions test for.
  span.starttime = static_cast<float>(static_cast<double>(span.centertime) - halfspan_hours);
  span.endtime = static_cast<float>(static_cast<double>(span.centertime) + halfspan_hours);
  const MonthTable table(calendar_day(span.header_date).year);
  span.startdate = start_date(span.header_date, span.starttime, table);
  span.enddate = end_date(span.header_date, span.endtime, opspeed, table);
  return span;
}

Intake take_in_spectrum(const Settings& settings, const WorkFolder& work,
                        const std::string& currentfile, Console& console) {
  clear_status_rows(console);
  console.put_cursor(1, 1);
  console.write("processing " + currentfile + " ");

  const std::filesystem::path copy = work.file(kLocalCopy);
  Intake intake;
  intake.text = SpectrumText(copy);
  if (copy_length(intake.text, copy) < kMinCopyBytes) {
    // Releases the copy, which the watch loop may write again. The outcome is still the default
    // GaveUp.
    intake.text.close();
    show_too_short(console, currentfile);
    return intake;
  }

  const std::int32_t date = intake.text.next_int32();
  const std::int32_t time = intake.text.next_int32();
  // The two unused fields must still be consumed, or the caller would take them for spectrum data.
  intake.text.next_float();
  intake.text.next_float();
  intake.span = time_span(date, time, settings.df, settings.opspeed);

  console.write(intake.span.header_date + " " + format::time_text(intake.span.starttime) + " to " +
                format::time_text(intake.span.endtime) + " ");
  intake.outcome = IntakeOutcome::Ready;
  return intake;
}

}  // namespace wexa::spectrum
