#pragma once
// The console when standard output is not a terminal: a readable log.
// Each screen row becomes one log line when it is ended or left; cursor moves
// within a row overwrite the pending line, as they would on the screen.
#include <cstdio>
#include <string>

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

 private:
  void flush_line();

  std::FILE* out_;
  KeySource& keys_;
  std::string line_;
  std::size_t column_ = 0;  // 0-based place in line_
  int row_ = 1;
};

}  // namespace wexa
