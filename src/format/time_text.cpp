// Time of day "hh:mm:ss" from hours, e.g. 9.5 -> "09:30:00".
// One correction into the day each way (-0.5 -> 23.5, 25.25 -> 1.25); 24 stays
// "24:00:00". Minutes and seconds are cut off, so the float nearest to
// 12 + 20/60 (12.3333330...) reads "12:19:59".
#include "format/time_text.hpp"

#include <cmath>

namespace wexa::format {
namespace {

// The last two digits of a non-negative whole number, with a leading zero.
void append_two_digits(std::string& out, double whole) {
  const int last_two = static_cast<int>(std::fmod(whole, 100.0));
  out += static_cast<char>('0' + last_two / 10);
  out += static_cast<char>('0' + last_two % 10);
}

}  // namespace

std::string time_text(float hours) {
  // No time of day to show; same width as a real one.
  if (!std::isfinite(hours)) return "--:--:--";

  float t = hours;
  if (t < 0.0f) t = static_cast<float>(t + 24.0f);
  if (t > 24.0f) t = static_cast<float>(t - 24.0f);

  // t - h, (t - h) * 60 and (t - h) * 3600 are exact in double, so the cut-off
  // sees the float's true value and no rounded-up product.
  const double h = std::floor(static_cast<double>(t));
  const double fraction = static_cast<double>(t) - h;
  const double m = std::floor(fraction * 60.0);
  const double s = std::floor(fraction * 3600.0 - 60.0 * m);

  // Written without sign: an hour far outside the day shows its last digits.
  std::string out;
  out.reserve(8);
  append_two_digits(out, std::fabs(h));
  out += ':';
  append_two_digits(out, m);
  out += ':';
  append_two_digits(out, s);
  return out;
}

}  // namespace wexa::format
