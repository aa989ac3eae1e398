#pragma once
// 240 chips per call table entry: the 239-chip pattern and a blank, which
// counts as a 0 chip.
#include <cstddef>
#include <string>
#include <string_view>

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
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace wexa::calls
