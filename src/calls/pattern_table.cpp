/*
 * Encodes a whole call table into one pattern table, or reports the first callsign without a
 * digit, and joins the callsigns into the search list.
 */
#include "calls/pattern_table.hpp"

#include "calls/opera_encoder.hpp"

namespace wexa::calls {

std::variant<PatternTable, NoDigitCallsign> build_pattern_table(const CallTable& calls) {
  PatternTable table;
  table.reserve(calls.size());
  for (std::size_t entry = 0; entry < calls.size(); ++entry) {
    const auto pattern = encode_opera(calls[entry].callsign);
    if (!pattern) return NoDigitCallsign{entry, calls[entry].callsign};
    // No entry is ever skipped, so pattern and call share one index.
    table.append(*pattern);
  }
  return table;
}

std::string search_list_text(const CallTable& calls) {
  std::string text;
  for (const CallEntry& entry : calls) {
    text.append(entry.callsign);
    text.push_back(' ');
  }
  return text;
}

}  // namespace wexa::calls
