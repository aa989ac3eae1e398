#pragma once
// What wexa asks of the operating system besides the console and plain files.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace wexa {

struct ListingResult {
  std::error_code error;             // the listing file could not be written
  std::vector<std::string> skipped;  // names holding CR or LF, which a listing cannot hold
};

struct CopyResult {
  std::error_code error;     // the copy could not be made; the target is not a part of one
  std::uintmax_t bytes = 0;  // [bytes] length of the copy made
};

struct CommandResult {
  int exit_status = 0;  // of a command that ran to its end
  std::string failure;  // why it did not run or end by itself; "" when it did
};

struct DatagramDestination {
  std::string host;  // a name or a numeric address
  std::string port;  // decimal
  bool operator==(const DatagramDestination&) const = default;
};

enum class DatagramStatus {
  Sent,
  NotYet,  // the name lookup has no answer yet, or the socket is busy: try later
  Failed,  // `error` says why
};

struct DatagramResult {
  DatagramStatus status = DatagramStatus::Sent;
  std::string error;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Writes to `listing` the bare names of the regular files that match
  // `source_glob` (a folder followed by a wildcard pattern, "/data/0*.txt"),
  // one per line, sorted by name ignoring letter case. A missing folder gives
  // an empty listing.
  virtual ListingResult list_folder(const std::filesystem::path& source_glob,
                                    const std::filesystem::path& listing) = 0;
  // Copies `from` to `to`, replacing it; a source that cannot be opened leaves
  // `to` as it was, a copy that fails once begun leaves no `to` (never a part
  // of one).
  virtual CopyResult copy_file(const std::filesystem::path& from,
                               const std::filesystem::path& to) = 0;
  // Runs a command line through the system's command interpreter and waits;
  // its output and messages are appended to `output_log`. Ending wexa by a
  // signal ends the command with everything it started.
  virtual CommandResult run_command(const std::string& command_line,
                                    const std::filesystem::path& output_log) = 0;
  // Waits `seconds` (fractions allowed; 0 or less: no wait).
  virtual void wait_seconds(double seconds) = 0;
  // [s] a steady clock for measuring waits; its origin means nothing.
  virtual double clock_seconds() = 0;
  // Seconds since 1970 UTC.
  virtual std::int64_t unix_time_s() = 0;
  // Sends one UDP datagram without blocking the caller. The first call opens
  // the socket and starts looking up the host, which may take a while; until
  // the answer is in, datagrams are NotYet. `patience_s` > 0 lets the call
  // wait up to that long for the lookup (at the end of a run).
  virtual DatagramResult send_datagram(const DatagramDestination& to,
                                       std::span<const std::uint8_t> payload,
                                       double patience_s) = 0;
};

}  // namespace wexa
