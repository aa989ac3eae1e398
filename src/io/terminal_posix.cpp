// Keys and terminal checks on POSIX systems.
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "io/key_source.hpp"
#include "io/terminal_console.hpp"

namespace wexa {
namespace {

// The terminal state to restore from a signal handler. A handler can reach
// nothing else, so this is the one piece of state outside the run's object.
struct SavedTerminal {
  termios state{};
  volatile std::sig_atomic_t saved = 0;
};
SavedTerminal saved_terminal;

void restore_terminal() {
  if (saved_terminal.saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal.state);
}

extern "C" void restore_and_reraise(int signal_number) {
  restore_terminal();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

bool byte_pending(int wait_ms) {
  pollfd descriptor{STDIN_FILENO, POLLIN, 0};
  return poll(&descriptor, 1, wait_ms) > 0 && (descriptor.revents & (POLLIN | POLLHUP)) != 0;
}

class StdinKeys : public KeySource {
 public:
  StdinKeys() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_terminal.state) != 0) return;
    termios raw = saved_terminal.state;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    saved_terminal.saved = 1;
    std::signal(SIGINT, restore_and_reraise);
    std::signal(SIGTERM, restore_and_reraise);
    std::signal(SIGHUP, restore_and_reraise);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }

  ~StdinKeys() override {
    restore_terminal();
    saved_terminal.saved = 0;
  }

  std::string take_key() override {
    std::string key;
    if (at_end_ || !byte_pending(0)) return key;
    char c = 0;
    if (read(STDIN_FILENO, &c, 1) != 1) {
      at_end_ = true;  // end of input: nothing is ever pending again
      return key;
    }
    key.push_back(c);
    // An escape sequence (cursor or function key) is one key press.
    while (c == '\x1b' || (key.size() > 1 && key.size() < 8 && byte_pending(0))) {
      if (!byte_pending(0) || read(STDIN_FILENO, &c, 1) != 1) break;
      key.push_back(c);
      if (key.size() > 2 && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '~')) break;
    }
    return key;
  }

 private:
  bool at_end_ = false;
};

}  // namespace

std::unique_ptr<KeySource> make_stdin_keys() { return std::make_unique<StdinKeys>(); }

bool stdout_is_terminal() { return isatty(STDOUT_FILENO) != 0; }

std::optional<int> terminal_height() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return std::nullopt;
  return static_cast<int>(size.ws_row);
}

void enable_terminal_sequences() {}

}  // namespace wexa
