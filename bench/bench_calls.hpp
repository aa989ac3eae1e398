#pragma once
// What the stage benchmarks share: a console that keeps nothing and a call
// list of made-up calls.
#include <optional>
#include <string>
#include <string_view>

#include "calls/call_table.hpp"
#include "io/console.hpp"

namespace wexa::bench {

// Takes everything, keeps nothing: the stage's console output costs no memory.
class NullConsole : public Console {
 public:
  void clear() override {}
  void put_cursor(std::optional<int>, std::optional<int>) override {}
  void write(std::string_view) override {}
  void line_end() override {}
  std::string take_key() override { return {}; }
};

// Call signs Q0AAA, Q1AAB, ...: all distinct, all with a digit.
inline calls::CallTable make_calls(int count) {
  calls::CallTable table;
  for (int c = 0; c < count; ++c) {
    std::string call = "Q0AAA";
    call[1] = static_cast<char>('0' + c % 10);
    call[3] = static_cast<char>('A' + c / 26 % 26);
    call[4] = static_cast<char>('A' + c % 26);
    table.push_back({call, static_cast<float>(10 * c)});
  }
  return table;
}

}  // namespace wexa::bench
