#pragma once
// Starts a program of the build as a script would: in `folder`, with no input,
// its output and errors to `log` there.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace wexa::testing {

// `arguments` go on the command line as they stand (no quoting); the errors
// go to `errors` when it is given, else to `log` too.
// Returns the program's exit status, -1 when it did not end normally.
int run_in_folder(const std::filesystem::path& folder, const std::string& program,
                  std::string_view arguments, std::string_view log = "log.txt",
                  std::string_view errors = "");

// The words that start `program` directly (for exec): the emulator's first, if any.
std::vector<std::string> program_words(const std::string& program);

}  // namespace wexa::testing
