// Call list reader. One station per line, CR, LF or CR LF line ends:
//
//   Q1XYZ AB12CD      callsign (1 to 6 characters, case kept), blanks, locator
//   q2abc             no locator: distance 0
//   Q3DEF  AB12       locator shorter than 6 characters: distance 0
//   QQ1XYZW AB12CD    first word longer than 6 characters: no entry
//
// Only the blank separates words (a tab is part of a word); blank lines give
// no entry. Of the locator the first six characters count.
#include "calls/call_list.hpp"

#include "io/text_file.hpp"

namespace wexa::calls {
namespace {

float line_distance_km(std::string_view locator, const std::optional<GeoPosition>& home) {
  if (locator.size() < 6 || !home) return 0.0f;
  return distance_km(*home, locator_position(locator));
}

}  // namespace

CallTable parse_call_list(std::string_view text, const std::optional<GeoPosition>& home) {
  CallTable table;
  for (const std::string& raw : split_lines(text)) {
    const std::string_view line = trim_blanks(raw);
    const std::size_t blank = line.find(' ');
    const std::string_view callsign = line.substr(0, blank);
    if (callsign.empty() || callsign.size() > kMaxCallsignLength) continue;
    const std::string_view locator =
        blank == std::string_view::npos ? std::string_view{} : trim_blanks(line.substr(blank));
    table.push_back(CallEntry{std::string(callsign), line_distance_km(locator, home)});
  }
  return table;
}

CallTable load_call_list(const std::filesystem::path& file,
                         const std::optional<GeoPosition>& home) {
  return parse_call_list(read_file(file), home);
}

}  // namespace wexa::calls
