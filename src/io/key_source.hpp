#pragma once
// Single key presses from standard input, whatever standard output is.
#include <memory>
#include <string>

namespace wexa {

class KeySource {
 public:
  virtual ~KeySource() = default;
  // The next pending key ("" when none), without waiting.
  virtual std::string take_key() = 0;
};

// Keys from standard input: raw and unechoed when it is a terminal (the
// terminal state is restored when the source is destroyed, on SIGINT and on
// SIGTERM); otherwise one pending character, and nothing after the end of input.
std::unique_ptr<KeySource> make_stdin_keys();

}  // namespace wexa
