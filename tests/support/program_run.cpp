#include "support/program_run.hpp"

#include <cstdlib>
#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace wexa::testing {

#ifdef _WIN32
// cmd.exe: "cd /d FOLDER && PROGRAM ARGUMENTS < NUL > LOG 2>&1". The program's
// path of the build is a Unix one when Wine runs the tests; made absolute, it
// gets the drive letter of the current folder.
int run_in_folder(const std::filesystem::path& folder, const std::string& program,
                  std::string_view arguments, std::string_view log) {
  const std::string windows_program =
      std::filesystem::absolute(std::filesystem::path(program)).make_preferred().string();
  const std::string command = "cd /d \"" + std::filesystem::path(folder).make_preferred().string() +
                              "\" && \"" + windows_program + "\" " + std::string(arguments) +
                              " < NUL > " + std::string(log) + " 2>&1";
  return std::system(command.c_str());
}
#else
int run_in_folder(const std::filesystem::path& folder, const std::string& program,
                  std::string_view arguments, std::string_view log) {
#ifdef WEXA_RUNNER
  const std::string runner = WEXA_RUNNER " ";
#else
  const std::string runner;
#endif
  const std::string command = "cd '" + folder.string() + "' && " + runner + "'" + program + "' " +
                              std::string(arguments) + " < /dev/null > " + std::string(log) +
                              " 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

}  // namespace wexa::testing
