/*
 * Keeps the screen as rows of 80 characters that come into being when first written, with one
 * cursor shared by writing and positioning. Written text also goes to a transcript, which clearing
 * and cursor moves leave untouched.
 */
#include "io/memory_console.hpp"

#include <algorithm>

namespace wexa {
namespace {

std::string trim_right(std::string text) {
  // For all-blank text the search gives npos, and npos + 1 wraps to 0, so everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

void MemoryConsole::clear() {
  rows_.clear();
  row_ = 1;
  column_ = 1;
}

void MemoryConsole::put_cursor(std::optional<int> row, std::optional<int> column) {
  if (row) row_ = std::max(1, *row);
  if (column) column_ = std::clamp(*column, 1, kColumns);
}

std::string& MemoryConsole::row_text(int row) {
  // Rows skipped by a cursor jump stay empty strings until written to; growing may move earlier
  // rows, so returned references are short-lived.
  if (static_cast<int>(rows_.size()) < row) rows_.resize(static_cast<std::size_t>(row));
  auto& text = rows_[static_cast<std::size_t>(row - 1)];
  if (text.size() < kColumns) text.resize(kColumns, ' ');
  return text;
}

void MemoryConsole::write(std::string_view text) {
  transcript_.append(text);
  for (const char c : text) {
    // Like a terminal with deferred wrap: the 81st character starts the next row.
    if (column_ > kColumns) {
      ++row_;
      column_ = 1;
    }
    row_text(row_)[static_cast<std::size_t>(column_ - 1)] = c;
    // After 80 characters the column rests at 81, so a line_end then moves down one row, not two.
    ++column_;
  }
}

void MemoryConsole::line_end() {
  transcript_.push_back('\n');
  ++row_;
  column_ = 1;
}

std::string MemoryConsole::take_key() {
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

std::string MemoryConsole::row(int row) const {
  if (row < 1 || row > static_cast<int>(rows_.size())) return {};
  return trim_right(rows_[static_cast<std::size_t>(row - 1)]);
}

std::string MemoryConsole::screen() const {
  std::string text;
  for (int r = 1; r <= static_cast<int>(rows_.size()); ++r) {
    if (r > 1) text.push_back('\n');
    text += row(r);
  }
  return text;
}

}  // namespace wexa
