// Keys and terminal checks on Windows.
#include <conio.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "io/key_source.hpp"
#include "io/terminal_console.hpp"

namespace wexa {
namespace {

class ConsoleKeys : public KeySource {
 public:
  ConsoleKeys() : interactive_(_isatty(_fileno(stdin)) != 0) {}

  std::string take_key() override {
    std::string key;
    if (interactive_) {
      if (!_kbhit()) return key;
      const int c = _getch();
      key.push_back(static_cast<char>(c));
      // Function and cursor keys arrive as a prefix and a second code: one key.
      if ((c == 0 || c == 0xE0) && _kbhit()) key.push_back(static_cast<char>(_getch()));
      return key;
    }
    if (at_end_) return key;
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD available = 0;
    // A pipe tells how much is waiting; a file always has its next byte ready.
    if (GetFileType(input) == FILE_TYPE_PIPE &&
        (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) || available == 0)) {
      return key;
    }
    const int c = std::getchar();
    if (c == EOF) {
      at_end_ = true;
      return key;
    }
    key.push_back(static_cast<char>(c));
    return key;
  }

 private:
  bool interactive_;
  bool at_end_ = false;
};

}  // namespace

std::unique_ptr<KeySource> make_stdin_keys() { return std::make_unique<ConsoleKeys>(); }

bool stdout_is_terminal() { return _isatty(_fileno(stdout)) != 0; }

std::optional<int> terminal_height() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return std::nullopt;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  return rows > 0 ? std::optional<int>(rows) : std::nullopt;
}

void enable_terminal_sequences() {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(output, &mode)) {
    SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
}

}  // namespace wexa
