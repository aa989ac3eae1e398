#pragma once
// An in-memory 80-column screen for tests: what the operator would see,
// row by row, plus a queue of keys to hand out.
#include <deque>
#include <string>
#include <vector>

#include "io/console.hpp"

namespace wexa {

class MemoryConsole : public Console {
 public:
  static constexpr int kColumns = 80;

  void clear() override;
  void put_cursor(std::optional<int> row, std::optional<int> column) override;
  void write(std::string_view text) override;
  void line_end() override;
  std::string take_key() override;
  std::optional<int> height() const override { return height_; }
  // Makes it a screen of `rows` rows, as a terminal window is.
  void set_height(int rows) { height_ = rows; }

  // Keys handed out one per take_key, in order.
  void press(std::string key) { keys_.push_back(std::move(key)); }
  std::size_t pending_keys() const { return keys_.size(); }

  // Row `row` (from 1) with trailing blanks removed; "" beyond the last row written.
  std::string row(int row) const;
  // Every row up to the last one written, trailing blanks removed, joined with "\n".
  std::string screen() const;
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  // Everything written, in order, with "\n" for each line end: the plain log.
  const std::string& transcript() const { return transcript_; }

 private:
  std::string& row_text(int row);

  std::vector<std::string> rows_;
  std::deque<std::string> keys_;
  std::string transcript_;
  int row_ = 1;
  int column_ = 1;
  std::optional<int> height_;
};

}  // namespace wexa
