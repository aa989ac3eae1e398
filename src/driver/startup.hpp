#pragma once
// Start-up and the whole run: banner, settings, tables, call list, patterns,
// then the folder-watch loop. Always ends with status 0.
#include "driver/command_line.hpp"
#include "io/console.hpp"
#include "io/platform.hpp"
#include "io/work_folder.hpp"

namespace wexa {

int run_program(const CommandLine& line, const WorkFolder& work, Console& console,
                Platform& platform);

}  // namespace wexa
