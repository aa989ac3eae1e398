/*
 * Edits the current row in line_ and compares it with held_ once the row is left, ended, shown,
 * cleared or the object is destroyed; only changed, non-blank text reaches out_. flush_line leaves
 * line_ empty, so callers that go on must follow it with enter_row, which reloads the row's held
 * text.
 */
#include "io/plain_console.hpp"

#include <algorithm>

namespace wexa {

PlainConsole::~PlainConsole() { flush_line(); }

void PlainConsole::flush_line() {
  const std::size_t end = line_.find_last_not_of(' ');
  // Trailing blanks are dropped before the comparison, so padding alone does not count as a
  // change.
  line_.resize(end == std::string::npos ? 0 : end + 1);
  const auto row = static_cast<std::size_t>(row_);
  if (held_.size() <= row) held_.resize(row + 1);
  if (line_ != held_[row]) {
    // A row that became blank leaves no line.
    if (!line_.empty()) {
      std::fwrite(line_.data(), 1, line_.size(), out_);
      std::fputc('\n', out_);
      std::fflush(out_);
    }
    held_[row] = line_;
  }
  line_.clear();
}

void PlainConsole::enter_row(int row) {
  row_ = std::max(1, row);
  const auto index = static_cast<std::size_t>(row_);
  line_ = index < held_.size() ? held_[index] : std::string();
}

void PlainConsole::show_row() {
  flush_line();
  enter_row(row_);
}

void PlainConsole::clear() {
  flush_line();
  // With nothing held, text repeated after a clear is logged again.
  held_.clear();
  enter_row(1);
  column_ = 0;
}

void PlainConsole::put_cursor(std::optional<int> row, std::optional<int> column) {
  // Leaving a row ends its log line; moving within it overwrites, as on screen.
  if (row && *row != row_) {
    flush_line();
    enter_row(*row);
  }
  if (column) column_ = *column > 1 ? static_cast<std::size_t>(*column - 1) : 0;
}

void PlainConsole::write(std::string_view text) {
  // Blanks fill a gap before the cursor: "ab" with column_ 5 and text "x" becomes "ab   x".
  if (line_.size() < column_ + text.size()) line_.resize(column_ + text.size(), ' ');
  line_.replace(column_, text.size(), text);
  column_ += text.size();
}

void PlainConsole::line_end() {
  flush_line();
  enter_row(row_ + 1);
  column_ = 0;
}

}  // namespace wexa
