#pragma once
// The operator's screen: 80 columns, rows and columns counted from 1.
#include <optional>
#include <string>
#include <string_view>

namespace wexa {

class Console {
 public:
  virtual ~Console() = default;

  // Blank screen, cursor at row 1, column 1.
  virtual void clear() = 0;
  // Moves the cursor; an empty row or column stays where it is.
  virtual void put_cursor(std::optional<int> row, std::optional<int> column) = 0;
  // Writes over what stands at the cursor; the cursor ends behind the text.
  virtual void write(std::string_view text) = 0;
  // Cursor to column 1 of the next row.
  virtual void line_end() = 0;
  // The next pending key press ("" when none), without waiting or echo.
  virtual std::string take_key() = 0;

  void write_line(std::string_view text) {
    write(text);
    line_end();
  }
};

}  // namespace wexa
