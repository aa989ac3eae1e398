#pragma once
// The command line: a few switches for scripts and supervisors; every other
// argument is a word of the settings file's name.
#include <string>
#include <vector>

namespace wexa {

struct CommandLine {
  enum class Action { Run, Help, Version };
  Action action = Action::Run;
  bool once = false;                    // one pass, then end as if "q" had been pressed
  std::vector<std::string> name_words;  // joined with blanks they name the settings file
};

CommandLine parse_command_line(const std::vector<std::string>& arguments);

std::string usage_text();

}  // namespace wexa
