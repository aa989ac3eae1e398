#pragma once
// What the fuzz targets share: one scratch folder per process.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "io/work_folder.hpp"

namespace wexa::fuzz {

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
