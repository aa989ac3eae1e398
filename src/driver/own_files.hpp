#pragma once
// The files wexa itself reads and writes in the working folder are never
// spectra, also when the source folder is the working folder.
#include <filesystem>
#include <string>

#include "io/work_folder.hpp"

namespace wexa {

// True when the listed `name`, found at `source`, is one of wexa's own files
// (or its copy in the making, NAME.part) or the settings file.
bool is_own_file(const std::string& name, const std::filesystem::path& source,
                 const WorkFolder& work, const std::filesystem::path& settings_file);

}  // namespace wexa
