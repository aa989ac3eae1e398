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
  // Rows on the screen; empty when there is no limit (a log).
  virtual std::optional<int> height() const { return std::nullopt; }
  // Makes the cursor's row show as it stands now, also where rows are shown
  // only once left (a log); the cursor stays.
  virtual void show_row() {}

  void write_line(std::string_view text) {
    write(text);
    line_end();
  }

  // Row 1 says what wexa is doing or what went wrong: `text`, cut or filled
  // with blanks to the full width, then the cursor back at row 1, column 1.
  void write_status(std::string_view text) {
    constexpr std::size_t kWidth = 80;
    std::string row(text.substr(0, kWidth));
    row.resize(kWidth, ' ');
    put_cursor(1, 1);
    write(row);
    put_cursor(1, 1);
    show_row();
  }
};

}  // namespace wexa
