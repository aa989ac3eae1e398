#include "io/plain_console.hpp"

namespace wexa {

PlainConsole::~PlainConsole() { flush_line(); }

void PlainConsole::flush_line() {
  const std::size_t end = line_.find_last_not_of(' ');
  if (end != std::string::npos) {
    line_.resize(end + 1);
    line_.push_back('\n');
    std::fwrite(line_.data(), 1, line_.size(), out_);
    std::fflush(out_);
  }
  line_.clear();
}

void PlainConsole::clear() {
  flush_line();
  row_ = 1;
  column_ = 0;
}

void PlainConsole::put_cursor(std::optional<int> row, std::optional<int> column) {
  // Leaving a row ends its log line; moving within it overwrites, as on screen.
  if (row && *row != row_) {
    flush_line();
    row_ = *row;
  }
  if (column) column_ = *column > 1 ? static_cast<std::size_t>(*column - 1) : 0;
}

void PlainConsole::write(std::string_view text) {
  if (line_.size() < column_ + text.size()) line_.resize(column_ + text.size(), ' ');
  line_.replace(column_, text.size(), text);
  column_ += text.size();
}

void PlainConsole::line_end() {
  flush_line();
  ++row_;
  column_ = 0;
}

}  // namespace wexa
