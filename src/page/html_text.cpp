#include "page/html_text.hpp"

#include <charconv>
#include <cmath>

namespace wexa::page {

std::string escape_html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the input, so the ampersands of the inserted references are not escaped again.
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string fixed(double value, int decimals) {
  if (!std::isfinite(value)) return "0";
  char buffer[400];  // room for the largest double with a few decimals
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc{}) return "0";
  std::string text(buffer, result.ptr);
  // With one decimal -0.04 is written "-0.0" and loses its sign; "-0.1" keeps it because of the 1.
  if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string short_number(double value) {
  std::string text = fixed(value, 3);
  // Only the fallback "0" has no point, and stripping its zero would leave nothing.
  if (text.find('.') == std::string::npos) return text;
  while (text.ends_with('0')) text.pop_back();
  if (text.ends_with('.')) text.pop_back();
  return text;
}

std::string clock_text(double hours, bool with_seconds) {
  if (!std::isfinite(hours)) return with_seconds ? "--:--:--" : "--:--";
  // Rounded before the modulo: 23.9999 hours are 86400 seconds and show as 00:00:00, not 24:00:00.
  long long seconds = std::llround(hours * 3600.0);
  seconds %= 86400;
  // The remainder keeps the sign: -1 hour is -3600, which becomes 82800 or 23:00.
  if (seconds < 0) seconds += 86400;
  char buffer[16];
  const auto two = [&](char* at, long long value) {
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
  };
  two(buffer, seconds / 3600);
  buffer[2] = ':';
  two(buffer + 3, seconds / 60 % 60);
  if (!with_seconds) return std::string(buffer, 5);
  buffer[5] = ':';
  two(buffer + 6, seconds % 60);
  return std::string(buffer, 8);
}

}  // namespace wexa::page
