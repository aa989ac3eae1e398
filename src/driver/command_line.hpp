#pragma once
// The command line: a few switches for scripts and supervisors; every other
// argument is a word of the settings file's name, unless it starts with "-".
#include <string>
#include <vector>

namespace wexa {

struct CommandLine {
  enum class Action { Run, Help, Version, BadOption };
  Action action = Action::Run;
  std::string bad_option;               // for BadOption: the first unknown one
  bool once = false;                    // one pass, then end as if "q" had been pressed
  std::vector<std::string> name_words;  // joined with blanks they name the settings file
};

CommandLine parse_command_line(const std::vector<std::string>& arguments);

std::string usage_text();

}  // namespace wexa
