#pragma once
// Starts a program of the build as a script would: in `folder`, with no input,
// its output and errors to `log` there.
#include <filesystem>
#include <string>
#include <string_view>

namespace wexa::testing {

// `arguments` go on the command line as they stand (no quoting).
// Returns the program's exit status, -1 when it did not end normally.
int run_in_folder(const std::filesystem::path& folder, const std::string& program,
                  std::string_view arguments, std::string_view log = "log.txt");

}  // namespace wexa::testing
