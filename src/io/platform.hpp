#pragma once
// What wexa asks of the operating system besides the console and plain files.
#include <filesystem>
#include <string>

namespace wexa {

class Platform {
 public:
  virtual ~Platform() = default;

  // Writes to `listing` the bare names of the regular files that match
  // `source_glob` (a folder followed by a wildcard pattern, "/data/0*.txt"),
  // one per line, sorted by name ignoring letter case. A missing folder gives
  // an empty listing.
  virtual void list_folder(const std::filesystem::path& source_glob,
                           const std::filesystem::path& listing) = 0;
  // Copies `from` to `to`, replacing it; an unreadable source leaves `to` as it
  // was, a copy that fails once begun leaves no `to` (never a part of one).
  virtual void copy_file(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Runs a command line through the system's command interpreter and waits; result ignored.
  virtual void run_command(const std::string& command_line) = 0;
  // Waits `seconds` (fractions allowed; 0 or less: no wait).
  virtual void wait_seconds(double seconds) = 0;
};

}  // namespace wexa
