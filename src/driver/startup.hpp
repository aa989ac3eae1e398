#pragma once
// Start-up and the whole run: banner, settings, tables, call list, patterns,
// then the folder-watch loop. Ends with status 0, or kBadCallList when a
// callsign of the call list cannot be encoded.
#include "driver/command_line.hpp"
#include "io/console.hpp"
#include "io/platform.hpp"
#include "io/work_folder.hpp"

namespace wexa {

inline constexpr int kBadCallList = 1;  // exit status: a callsign cannot be encoded

int run_program(const CommandLine& line, const WorkFolder& work, Console& console,
                Platform& platform);

}  // namespace wexa
