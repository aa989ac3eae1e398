#pragma once
// A fresh folder below the system's temporary folder, removed again at the end.
#include <filesystem>
#include <string>
#include <string_view>

#include "io/work_folder.hpp"

namespace wexa::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // `name` is UTF-8, with any letters on every system.
  std::filesystem::path file(std::string_view name) const { return path_ / utf8_path(name); }
  // Writes `content` byte for byte to `name` (folders created as needed).
  void write(std::string_view name, std::string_view content) const;
  // The content of `name`, or "" when it does not exist.
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const { return std::filesystem::exists(file(name)); }

 private:
  std::filesystem::path path_;
};

}  // namespace wexa::testing
