#pragma once
#include "io/platform.hpp"

namespace wexa {

// Lists and copies natively (no shell is involved), runs commands through
// the system shell, waits with the standard clock.
class NativePlatform : public Platform {
 public:
  void list_folder(const std::filesystem::path& source_glob,
                   const std::filesystem::path& listing) override;
  void copy_file(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void run_command(const std::string& command_line) override;
  void wait_seconds(double seconds) override;
};

}  // namespace wexa
