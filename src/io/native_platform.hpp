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

  void list_folder(const std::filesystem::path& source_glob,
                   const std::filesystem::path& listing) override;
  void copy_file(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void run_command(const std::string& command_line) override;
  void wait_seconds(double seconds) override;
  std::int64_t unix_time_s() override;
  DatagramResult send_datagram(const DatagramDestination& to, std::span<const std::uint8_t> payload,
                               double patience_s) override;

 private:
  std::unique_ptr<UdpSender> udp_;
};

}  // namespace wexa
