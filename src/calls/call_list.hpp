#pragma once
// Reading the call list "callsloc.txt" into the call table.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calls/call_table.hpp"
#include "calls/locator.hpp"

namespace wexa::calls {

inline constexpr std::size_t kMaxCallsignLength = 6;

struct CallList {
  CallTable table;
  std::vector<std::string> warnings;  // one line per skipped line, "callsloc.txt line 3: ..."
  bool found = true;                  // false when the file could not be read
};

// The entries of a call-list text, in order, and a warning for every line
// that is skipped for its form. Without a home position every distance is 0.
// `file_name` names the file in the warnings.
CallList parse_call_list(std::string_view text, const std::optional<GeoPosition>& home,
                         std::string_view file_name = "callsloc.txt");

// The call list of `file`; a missing or unreadable file gives an empty list.
CallList load_call_list(const std::filesystem::path& file, const std::optional<GeoPosition>& home);

// "callsloc.txt line 7: "NOCALL" has no digit; an Opera callsign needs one"
std::string no_digit_message(std::string_view file_name, const CallEntry& entry);

}  // namespace wexa::calls
