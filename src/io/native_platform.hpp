#pragma once
#include <memory>

#include "io/platform.hpp"

namespace wexa {

// Lists and copies natively (no shell is involved), runs commands through
// the system shell, waits with the standard clock. The UDP socket exists
// only once a datagram is sent.
class UdpSender;

class NativePlatform : public Platform {
 public:
  NativePlatform();
  ~NativePlatform() override;
  NativePlatform(const NativePlatform&) = delete;
  NativePlatform& operator=(const NativePlatform&) = delete;

  ListingResult list_folder(const std::filesystem::path& source_glob,
                            const std::filesystem::path& listing) override;
  CopyResult copy_file(const std::filesystem::path& from, const std::filesystem::path& to) override;
  CommandResult run_command(const std::string& command_line,
                            const std::filesystem::path& output_log) override;
  void wait_seconds(double seconds) override;
  double clock_seconds() override;
  std::int64_t unix_time_s() override;
  DatagramResult send_datagram(const DatagramDestination& to, std::span<const std::uint8_t> payload,
                               double patience_s) override;

 private:
  std::unique_ptr<UdpSender> udp_;
};

// The shell part of run_command, one implementation per system
// (command_runner_posix.cpp, command_runner_win32.cpp).
CommandResult run_shell_command(const std::string& command_line,
                                const std::filesystem::path& output_log);

}  // namespace wexa
