/*
 * Sends each operation to out_ at once and flushes it, so the screen is current between calls. The
 * terminal is never asked for its cursor; row_ and lowest_row_ follow it from the calls made, and
 * the destructor relies on them.
 */
#include "io/terminal_console.hpp"

#include <algorithm>
#include <string>

namespace wexa {

TerminalConsole::TerminalConsole(std::FILE* out, KeySource& keys) : out_(out), keys_(keys) {
  enable_terminal_sequences();
}

TerminalConsole::~TerminalConsole() { put_cursor(lowest_row_ + 1, 1); }

void TerminalConsole::clear() {
  row_ = lowest_row_ = 1;
  std::fputs("\x1b[2J\x1b[H", out_);
  std::fflush(out_);
}

void TerminalConsole::put_cursor(std::optional<int> row, std::optional<int> column) {
  if (row) {
    row_ = *row;
    lowest_row_ = std::max(lowest_row_, row_);
  }
  std::string sequence;
  // Row 3 with column 5 sends "3;5H"; "d" moves the row alone and "G" the column alone. With
  // neither, the sequence stays empty and nothing is sent.
  if (row && column) {
    sequence = "\x1b[" + std::to_string(*row) + ";" + std::to_string(*column) + "H";
  } else if (row) {
    sequence = "\x1b[" + std::to_string(*row) + "d";
  } else if (column) {
    sequence = "\x1b[" + std::to_string(*column) + "G";
  }
  std::fputs(sequence.c_str(), out_);
  std::fflush(out_);
}

void TerminalConsole::write(std::string_view text) {
  // Line breaks inside the text would not be counted in row_; line_end is the call that advances
  // it.
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fflush(out_);
}

void TerminalConsole::line_end() {
  lowest_row_ = std::max(lowest_row_, ++row_);
  std::fputs("\r\n", out_);
  std::fflush(out_);
}

}  // namespace wexa
