#pragma once
// The console when standard output is not a terminal: a readable log.
// It keeps the screen's rows; a row becomes one log line when it is ended or
// left and its text differs from what it last held, so the log shows what
// changed. Cursor moves within a row overwrite it, as they would on screen.
#include <cstdio>
#include <string>
#include <vector>

#include "io/console.hpp"
#include "io/key_source.hpp"

namespace wexa {

class PlainConsole : public Console {
 public:
  PlainConsole(std::FILE* out, KeySource& keys) : out_(out), keys_(keys) {}
  ~PlainConsole() override;

  void clear() override;
  void put_cursor(std::optional<int> row, std::optional<int> column) override;
  void write(std::string_view text) override;
  void line_end() override;
  std::string take_key() override { return keys_.take_key(); }
  void show_row() override;

 private:
  void flush_line();
  void enter_row(int row);

  std::FILE* out_;
  KeySource& keys_;
  std::vector<std::string> held_;  // text of each row (from 1) as last logged, no trailing blanks
  std::string line_;
  std::size_t column_ = 0;  // 0-based place in line_
  int row_ = 1;
};

}  // namespace wexa
