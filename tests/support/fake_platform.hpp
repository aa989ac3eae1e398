#pragma once
// A platform for tests: lists and copies for real (inside a test's temporary
// folder), records every command, wait and datagram instead of running or
// sending it, never sleeps: its clocks move on by the waits alone.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "io/native_platform.hpp"

namespace wexa::testing {

class FakePlatform : public Platform {
 public:
  struct Call {
    enum class Kind { List, Copy, Command, Wait, Datagram };
    Kind kind;
    std::string text;      // the glob, the copied source, the command line, host:port
    double seconds = 0.0;  // for Wait; the patience for Datagram
    std::vector<std::uint8_t> payload = {};  // for Datagram
  };

  ListingResult list_folder(const std::filesystem::path& source_glob,
                            const std::filesystem::path& listing) override;
  CopyResult copy_file(const std::filesystem::path& from, const std::filesystem::path& to) override;
  CommandResult run_command(const std::string& command_line,
                            const std::filesystem::path& output_log) override;
  void wait_seconds(double seconds) override;
  double clock_seconds() override { return clock_s_; }
  std::int64_t unix_time_s() override { return clock_s; }
  DatagramResult send_datagram(const DatagramDestination& to, std::span<const std::uint8_t> payload,
                               double patience_s) override;

  const std::vector<Call>& calls() const { return calls_; }
  std::vector<std::string> commands() const;
  std::vector<double> waits() const;
  double waited_seconds() const { return clock_s_; }
  std::vector<std::vector<std::uint8_t>> datagrams() const;

  std::int64_t clock_s = 1'800'000'000;  // 2027-01-15 08:00:00 UTC
  // What send_datagram answers; the datagram is recorded whatever it is.
  DatagramResult datagram_result;

  // Called after each recorded call, e.g. to change files or press keys.
  std::function<void(const Call&)> on_call;
  // When set, copies are made by it instead (a failing or a short copy).
  std::function<CopyResult(const std::filesystem::path&, const std::filesystem::path&)> copy;
  // What every command returns; the log each was given is in `command_logs`.
  CommandResult command_result;
  std::vector<std::filesystem::path> command_logs;

 private:
  void record(Call call);

  NativePlatform native_;
  std::vector<Call> calls_;
  double clock_s_ = 1000.0;
};

}  // namespace wexa::testing
