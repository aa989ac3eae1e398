#pragma once
#include "io/platform.hpp"

namespace wexa {

// Lists and copies natively (no shell is involved), runs commands through
// the system shell, waits with the standard clock.
class NativePlatform : public Platform {
 public:
  ListingResult list_folder(const std::filesystem::path& source_glob,
                            const std::filesystem::path& listing) override;
  CopyResult copy_file(const std::filesystem::path& from, const std::filesystem::path& to) override;
  CommandResult run_command(const std::string& command_line,
                            const std::filesystem::path& output_log) override;
  void wait_seconds(double seconds) override;
  double clock_seconds() override;
};

// The shell part of run_command, one implementation per system
// (command_runner_posix.cpp, command_runner_win32.cpp).
CommandResult run_shell_command(const std::string& command_line,
                                const std::filesystem::path& output_log);

}  // namespace wexa
