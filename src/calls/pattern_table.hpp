#pragma once
// 240 chips per call table entry: the 239-chip pattern and a blank, which
// counts as a 0 chip. Addressed with std::size_t: any number of entries.
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "calls/call_table.hpp"

namespace wexa::calls {

class PatternTable {
 public:
  static constexpr int kChipsPerEntry = 240;

  std::size_t size() const { return text_.size() / kChipsPerEntry; }
  // Chip `index` (0 ... 239) of entry `entry`: '0', '1' or the blank at 239.
  char chip(std::size_t entry, int index) const {
    return text_[entry * kChipsPerEntry + static_cast<std::size_t>(index)];
  }
  // Appends a 239-chip pattern and its blank.
  void append(std::string_view pattern) {
    text_.append(pattern);
    text_.push_back(' ');
  }
  void reserve(std::size_t entries) { text_.reserve(entries * kChipsPerEntry); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The first call table entry that cannot be encoded.
struct NoDigitCallsign {
  std::size_t entry = 0;  // 0-based index in the call table
  std::string callsign;   // as written
};

// The patterns of every entry in call table order, or the first entry
// without a digit (then nothing is to be shown or written).
std::variant<PatternTable, NoDigitCallsign> build_pattern_table(const CallTable& calls);

// The search list as shown after "search list: ": each callsign as written
// followed by one blank; no line end.
std::string search_list_text(const CallTable& calls);

}  // namespace wexa::calls
