// Outside commands on POSIX systems: /bin/sh -c in a process group of its
// own, input from /dev/null, output appended to a log. A SIGINT, SIGTERM or
// SIGHUP that ends wexa while the command runs ends the whole group first.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "io/native_platform.hpp"

extern char** environ;

namespace wexa {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kSignalCount = std::size(kEndingSignals);

// What a signal handler needs, which can reach nothing else: the group to end
// and the handlers to hand the signal on to (the terminal's restore, or the
// default that ends wexa).
struct RunningCommand {
  volatile std::sig_atomic_t group = 0;
  struct sigaction previous[kSignalCount] {};
  bool installed[kSignalCount] = {};
};
RunningCommand running_command;

extern "C" void end_group_and_reraise(int signal_number) {
  if (running_command.group > 0) kill(-static_cast<pid_t>(running_command.group), SIGTERM);
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    if (kEndingSignals[i] == signal_number)
      sigaction(signal_number, &running_command.previous[i], nullptr);
  }
  std::raise(signal_number);  // delivered to the previous handler once this one returns
}

// Installs the handler while a command runs; the previous ones come back after.
// A signal that was ignored (nohup) stays ignored.
class GroupGuard {
 public:
  GroupGuard() {
    for (std::size_t i = 0; i < kSignalCount; ++i) {
      struct sigaction action {};
      action.sa_handler = end_group_and_reraise;
      sigemptyset(&action.sa_mask);
      running_command.installed[i] =
          sigaction(kEndingSignals[i], nullptr, &running_command.previous[i]) == 0 &&
          running_command.previous[i].sa_handler != SIG_IGN &&
          sigaction(kEndingSignals[i], &action, nullptr) == 0;
    }
  }
  ~GroupGuard() {
    running_command.group = 0;
    for (std::size_t i = 0; i < kSignalCount; ++i) {
      if (running_command.installed[i]) {
        sigaction(kEndingSignals[i], &running_command.previous[i], nullptr);
      }
    }
  }
  GroupGuard(const GroupGuard&) = delete;
  GroupGuard& operator=(const GroupGuard&) = delete;

  void watch(pid_t group) { running_command.group = static_cast<std::sig_atomic_t>(group); }
};

// Starts the shell; 0 or the error number.
int spawn_shell(const std::string& command_line, const char* output, pid_t& child) {
  posix_spawn_file_actions_t files;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&files);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output, O_WRONLY | O_APPEND | O_CREAT,
                                   0644);
  posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  char shell[] = "/bin/sh";
  char option[] = "-c";
  std::string text = command_line;
  char* arguments[] = {shell, option, text.data(), nullptr};
  const int error = posix_spawn(&child, shell, &files, &attributes, arguments, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  return error;
}

}  // namespace

CommandResult run_shell_command(const std::string& command_line,
                                const std::filesystem::path& output_log) {
  CommandResult result;
  GroupGuard guard;
  pid_t child = 0;
  // An unwritable log does not keep the command from running.
  int error = spawn_shell(command_line, output_log.c_str(), child);
  if (error != 0) error = spawn_shell(command_line, "/dev/null", child);
  if (error != 0) {
    result.failure = std::string("cannot start /bin/sh: ") + std::strerror(error);
    return result;
  }
  guard.watch(child);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      result.failure = std::string("lost the command: ") + std::strerror(errno);
      return result;
    }
  }
  if (WIFEXITED(status)) {
    result.exit_status = WEXITSTATUS(status);
  } else {
    result.failure = "ended by signal " + std::to_string(WTERMSIG(status));
  }
  return result;
}

}  // namespace wexa
