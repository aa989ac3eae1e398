#pragma once
// The time span of one spectrum, from its header.
#include <string>

namespace wexa::spectrum {

struct TimeSpan {
  std::string header_date;  // "YYYY-MM-DD" as in the header
  float centertime = 0.0f;  // [h] middle of the span
  float starttime = 0.0f;   // [h] may be below 0 (span began the day before)
  float endtime = 0.0f;     // [h] may be 24 or more
  std::string startdate;    // "YYYY-MM-DD" of the span's start
  std::string enddate;  // header date, or the next day when a transmission reaches past midnight
};

}  // namespace wexa::spectrum
