#pragma once
// What the fuzz targets share: a platform that does nothing (the inputs are
// already where wexa reads them) and one scratch folder per process.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "io/platform.hpp"
#include "io/work_folder.hpp"

namespace wexa::fuzz {

class NullPlatform : public Platform {
 public:
  ListingResult list_folder(const std::filesystem::path&, const std::filesystem::path&) override {
    return {};
  }
  CopyResult copy_file(const std::filesystem::path&, const std::filesystem::path&) override {
    return {};
  }
  CommandResult run_command(const std::string&, const std::filesystem::path&) override {
    return {};
  }
  void wait_seconds(double) override {}
  double clock_seconds() override { return 0.0; }
  std::int64_t unix_time_s() override { return 0; }
  DatagramResult send_datagram(const DatagramDestination&, std::span<const std::uint8_t>,
                               double) override {
    return {};
  }
};

inline const WorkFolder& scratch_folder(const char* name) {
  static const WorkFolder folder = [name] {
    WorkFolder work;
    work.dir = std::filesystem::temp_directory_path() /
               (std::string("wexa-fuzz-") + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work.dir);
    return work;
  }();
  return folder;
}

}  // namespace wexa::fuzz
