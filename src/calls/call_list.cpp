// Call list reader. One station per line, CR, LF or CR LF line ends:
//
//   Q1XYZ AB12CD      callsign (1 to 6 characters, case kept), blanks, locator
//   q2abc             no locator: distance 0
//   Q3DEF  AB12       locator shorter than 6 characters: distance 0
//   QQ1XYZW AB12CD    first word longer than 6 characters: no entry, a warning
//   ; any text        a comment (also "#"), as is a blank line
//
// Only the blank separates words (a tab or comma is part of a word). Of the
// locator the first six characters count.
#include "calls/call_list.hpp"

#include "io/file_handle.hpp"
#include "io/text_file.hpp"

namespace wexa::calls {
namespace {

float line_distance_km(std::string_view locator, const std::optional<GeoPosition>& home) {
  if (locator.size() < 6 || !home) return 0.0f;
  return distance_km(*home, locator_position(locator));
}

bool is_comment(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first != std::string_view::npos && (line[first] == ';' || line[first] == '#');
}

// The word as the operator typed it, a tab shown as "\t".
std::string shown(std::string_view word) {
  std::string text;
  for (const char c : word) text += c == '\t' ? std::string("\\t") : std::string(1, c);
  return text;
}

std::string skipped_warning(std::string_view file_name, int line, std::string_view word) {
  const std::string where = std::string(file_name) + " line " + std::to_string(line) + ": \"" +
                            shown(word) + "\" skipped: ";
  if (word.find_first_of("\t,") != std::string_view::npos) {
    return where + "separate the callsign and the locator by blanks";
  }
  return where + "a callsign has at most " + std::to_string(kMaxCallsignLength) + " characters";
}

}  // namespace

CallList parse_call_list(std::string_view text, const std::optional<GeoPosition>& home,
                         std::string_view file_name) {
  CallList list;
  int number = 0;
  for (const std::string& raw : split_lines(text)) {
    ++number;
    if (is_comment(raw)) continue;
    const std::string_view line = trim_blanks(raw);
    const std::size_t blank = line.find(' ');
    const std::string_view callsign = line.substr(0, blank);
    if (callsign.empty()) continue;
    if (callsign.size() > kMaxCallsignLength) {
      list.warnings.push_back(skipped_warning(file_name, number, callsign));
      continue;
    }
    const std::string_view locator =
        blank == std::string_view::npos ? std::string_view{} : trim_blanks(line.substr(blank));
    list.table.push_back(CallEntry{std::string(callsign), line_distance_km(locator, home), number});
  }
  return list;
}

CallList load_call_list(const std::filesystem::path& file, const std::optional<GeoPosition>& home) {
  const FileHandle in = open_file(file, "rb");
  CallList list = parse_call_list(read_file(file), home, file.filename().string());
  list.found = in != nullptr;
  return list;
}

std::string no_digit_message(std::string_view file_name, const CallEntry& entry) {
  return std::string(file_name) + " line " + std::to_string(entry.line) + ": \"" + entry.callsign +
         "\" has no digit; an Opera callsign needs one";
}

}  // namespace wexa::calls
