#pragma once
// Text that enters the page: callsigns, file names and settings come from
// files, so every one of them is escaped before it is placed in the markup.
#include <string>
#include <string_view>

namespace wexa::page {

// Appends every part to `out` in order (markup is built by appending rather
// than by chains of string sums).
template <typename... Parts>
void append(std::string& out, const Parts&... parts) {
  (out.append(std::string_view(parts)), ...);
}

// The parts joined into one string.
template <typename... Parts>
std::string joined(const Parts&... parts) {
  std::string out;
  append(out, parts...);
  return out;
}

// & < > " ' as character references; fit for element text and quoted attributes.
std::string escape_html(std::string_view text);

// A number with `decimals` digits after the point, "." whatever the locale;
// "-0.0" comes out as "0.0", and "0" stands for what cannot be written so.
std::string fixed(double value, int decimals);

// Up to 3 decimals, trailing zeros dropped: 32 -> "32", 0.5 -> "0.5".
std::string short_number(double value);

// [h] a time of day (may lie below 0 or at 24 and above) as "hh:mm" or
// "hh:mm:ss", taken modulo one day.
std::string clock_text(double hours, bool with_seconds);

}  // namespace wexa::page
