/*
 * Drives a terminal with escape sequences and flushes after each output, so text and cursor moves
 * show at once and in order.
 */
#include "driver/terminal_console.hpp"

#include <string>

namespace wexa {

TerminalConsole::TerminalConsole(std::FILE* out, KeySource& keys) : out_(out), keys_(keys) {
  enable_terminal_sequences();
}

void TerminalConsole::clear() {
  std::fputs("\x1b[2J\x1b[H", out_);
  std::fflush(out_);
}

void TerminalConsole::put_cursor(std::optional<int> row, std::optional<int> column) {
  std::string sequence;
  // Row 5 and column 10 give ESC[5;10H. With only one given the other coordinate stays, and with
  // neither the sequence is empty and the cursor does not move.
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
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fflush(out_);
}

void TerminalConsole::line_end() {
  // The carriage return takes the cursor to the first column even when the terminal does not
  // translate line feeds.
  std::fputs("\r\n", out_);
  std::fflush(out_);
}

}  // namespace wexa
