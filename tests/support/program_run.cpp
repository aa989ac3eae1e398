/*
 * Builds one shell command line that changes to the folder and starts the program there with empty
 * input and redirected output, then hands it to std::system. The Windows and Unix versions differ
 * in quoting, null device and exit status. program_words serves callers that start the program
 * without a shell.
 */
#include "support/program_run.hpp"

#include <cstdlib>
#include <sstream>
#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace wexa::testing {
namespace {

// Must come after "> LOG" in the command: redirections apply from left to right, so 2>&1 follows
// the output to wherever it points by then.
std::string error_redirect(std::string_view errors) {
  return errors.empty() ? " 2>&1" : " 2> " + std::string(errors);
}

}  // namespace

#ifdef _WIN32
// cmd.exe: "cd /d FOLDER && PROGRAM ARGUMENTS < NUL > LOG 2>&1". The program's
// path of the build is a Unix one when Wine runs the tests; made absolute, it
// gets the drive letter of the current folder.
int run_in_folder(const std::filesystem::path& folder, const std::string& program,
                  std::string_view arguments, std::string_view log, std::string_view errors) {
  // Resolved before the command's cd, since a relative path would otherwise be looked up from the
  // new folder.
  const std::string windows_program =
      std::filesystem::absolute(std::filesystem::path(program)).make_preferred().string();
  const std::string command = "cd /d \"" + std::filesystem::path(folder).make_preferred().string() +
                              "\" && \"" + windows_program + "\" " + std::string(arguments) +
                              " < NUL > " + std::string(log) + error_redirect(errors);
  return std::system(command.c_str());
}
#else
int run_in_folder(const std::filesystem::path& folder, const std::string& program,
                  std::string_view arguments, std::string_view log, std::string_view errors) {
#ifdef WEXA_RUNNER
  const std::string runner = WEXA_RUNNER " ";
#else
  const std::string runner;
#endif
  // With && the program does not start when cd fails. The log's name is relative to the new
  // folder, and so is a relative program path.
  const std::string command = "cd '" + folder.string() + "' && " + runner + "'" + program + "' " +
                              std::string(arguments) + " < /dev/null > " + std::string(log) +
                              error_redirect(errors);
  // system returns a wait status, not the exit code: on Linux exit 3 arrives as 768, and
  // WEXITSTATUS turns it back into 3.
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

std::vector<std::string> program_words(const std::string& program) {
  std::vector<std::string> words;
#ifdef WEXA_RUNNER
  std::istringstream runner(WEXA_RUNNER);
  for (std::string word; runner >> word;) words.push_back(word);
#endif
  words.push_back(program);
  return words;
}

}  // namespace wexa::testing
