#pragma once
// Calendar arithmetic for the header and the truth: moments are seconds since
// 1970-01-01 00:00 (proleptic Gregorian calendar, no time zone, no leap seconds).
//
//   header date 20261222, time 93000  ->  2026-12-22 09:30:00
#include <cstdint>
#include <string>

namespace wexa::synth {

// YYYYMMDD with year 1 to 9999 and a day that exists in that month.
bool valid_header_date(std::int32_t yyyymmdd);
// HHMMSS with hours 0 to 23, minutes and seconds 0 to 59.
bool valid_header_time(std::int32_t hhmmss);

// [s] the moment of a valid header date and time.
double header_moment_s(std::int32_t yyyymmdd, std::int32_t hhmmss);

// "YYYY-MM-DD hh:mm:ss", the seconds cut off.
std::string date_time_text(double moment_s);

}  // namespace wexa::synth
