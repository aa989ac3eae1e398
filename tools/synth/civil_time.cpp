/*
 * Converts between the packed decimal date and time of the header and seconds since 1970, using
 * the day count of std::chrono. header_moment_s does not check its input, so the two valid_
 * functions have to accept the numbers first.
 */
#include "synth/civil_time.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace wexa::synth {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

std::chrono::year_month_day header_date(std::int32_t yyyymmdd) {
  return std::chrono::year{yyyymmdd / 10000} /
         std::chrono::month{static_cast<unsigned>(yyyymmdd / 100 % 100)} /
         std::chrono::day{static_cast<unsigned>(yyyymmdd % 100)};
}

}  // namespace

bool valid_header_date(std::int32_t yyyymmdd) {
  const std::int32_t year = yyyymmdd / 10000;
  // The year is tested before header_date runs; ok() then rejects days such as 20270229.
  return yyyymmdd > 0 && year >= 1 && year <= 9999 && header_date(yyyymmdd).ok();
}

bool valid_header_time(std::int32_t hhmmss) {
  return hhmmss >= 0 && hhmmss / 10000 < 24 && hhmmss / 100 % 100 < 60 && hhmmss % 100 < 60;
}

double header_moment_s(std::int32_t yyyymmdd, std::int32_t hhmmss) {
  const std::int64_t days = std::chrono::sys_days(header_date(yyyymmdd)).time_since_epoch().count();
  // Integer division picks out the digit pairs: 93000 gives 9 * 3600 + 30 * 60 + 0 = 34200 s.
  const std::int64_t seconds = hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100;
  return static_cast<double>(days * kSecondsPerDay + seconds);
}

std::string date_time_text(double moment_s) {
  const auto whole = static_cast<std::int64_t>(std::floor(moment_s));
  // Division truncates toward zero, so negative moments are shifted to round down instead: -1
  // gives day -1 and second 86399, which is 1969-12-31 23:59:59.
  const std::int64_t days = (whole >= 0 ? whole : whole - (kSecondsPerDay - 1)) / kSecondsPerDay;
  const std::int64_t seconds = whole - days * kSecondsPerDay;
  const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(days))};
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", static_cast<int>(date.year()),
                static_cast<int>(static_cast<unsigned>(date.month())),
                static_cast<int>(static_cast<unsigned>(date.day())),
                static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60));
  return text;
}

}  // namespace wexa::synth
