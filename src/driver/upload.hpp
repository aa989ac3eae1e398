#pragma once
// The upload command after a processed file. Its output goes to "upload.log":
//   === 0a.txt 2026-12-24 03:40:00 UTC
//   whatever the command printed
//   === upload command: exit status 3          (only when it failed)
#include <string>

#include "io/platform.hpp"
#include "io/settings.hpp"
#include "io/work_folder.hpp"

namespace wexa {

// Runs `uploadcmd` (nothing when it is empty) for the spectrum `name`; the
// fault to show on row 1 when it failed, "" otherwise.
std::string upload(const Settings& settings, const WorkFolder& work, Platform& platform,
                   const std::string& name);

}  // namespace wexa
