#pragma once
// The console on a terminal: VT escape sequences for clearing and cursor moves.
#include <cstdio>
#include <memory>

#include "io/console.hpp"
#include "io/key_source.hpp"

namespace wexa {

// Rows of the terminal window on standard output; empty when unknown.
std::optional<int> terminal_height();

class TerminalConsole : public Console {
 public:
  TerminalConsole(std::FILE* out, KeySource& keys);
  // Leaves the cursor below everything written, so the shell's prompt
  // does not land on the detection table.
  ~TerminalConsole() override;

  void clear() override;
  void put_cursor(std::optional<int> row, std::optional<int> column) override;
  void write(std::string_view text) override;
  void line_end() override;
  std::string take_key() override { return keys_.take_key(); }
  std::optional<int> height() const override { return terminal_height(); }

 private:
  std::FILE* out_;
  KeySource& keys_;
  int row_ = 1;
  int lowest_row_ = 1;
};

// True when standard output is a terminal.
bool stdout_is_terminal();

// Makes the terminal interpret the escape sequences (a no-op where they always are).
void enable_terminal_sequences();

}  // namespace wexa
