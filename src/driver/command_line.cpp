/*
 * Sorts the arguments into switches and words of the settings file's name, and holds the help
 * text. Parsing prints nothing: the caller reads the outcome from the action, which stays Run
 * unless a switch changed it.
 */
#include "driver/command_line.hpp"

#include "driver/version.hpp"

namespace wexa {

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine line;
  for (const std::string& argument : arguments) {
    if (argument == "--once") {
      line.once = true;
    } else if (argument == "--help" || argument == "-h") {
      line.action = CommandLine::Action::Help;
    } else if (argument == "--version") {
      // Help and version write the same field, so the later one wins: "--help --version" ends as
      // Version.
      line.action = CommandLine::Action::Version;
    } else if (argument.starts_with("-")) {
      // Only the first unknown option is kept for the message. A lone "-" also lands here, so no
      // name word can begin with a dash.
      if (line.bad_option.empty()) line.bad_option = argument;
    } else {
      line.name_words.push_back(argument);
    }
  }
  // Set after the loop so that an unknown option beats help and version wherever it stands.
  if (!line.bad_option.empty()) line.action = CommandLine::Action::BadOption;
  return line;
}

// The file names below are literals, not shared constants, so a renamed file has to be changed
// here too.
std::string usage_text() {
  return std::string("wexa ") + std::string(kVersionText) +
         " - finds Opera beacons in long FFT spectra\n"
         "\n"
         "usage: wexa [--once] [SETTINGS FILE]\n"
         "       wexa --help | --version\n"
         "\n"
         "Watches the folder `sourcepath` for spectrum files matching `pattern` and\n"
         "reports the callsigns of callsloc.txt found in them. The settings file\n"
         "defaults to wexa.ini in the working folder; the words of the command line\n"
         "joined with blanks name another one.\n"
         "\n"
         "  --once      take every new file of one pass, then end; a file still\n"
         "              being written is waited for until it settles, at most\n"
         "              settletime + 60 seconds\n"
         "  --help      this text\n"
         "  --version   the version text\n"
         "\n"
         "keys: q ends the program (after the current file)\n"
         "\n"
         "files in the working folder:\n"
         "  wexa.ini      settings             callsloc.txt  call list: CALL LOCATOR\n"
         "  dirdone.txt   files already taken  detected.txt  the detection table\n"
         "  dirw.txt      the last listing     outx.txt      one peak's transform (outxpeak)\n"
         "  fft.txt       copy of the spectrum fft.dat       its binary store\n"
         "  history.txt   every detection, kept upload.log    the upload command's output\n";
}

}  // namespace wexa
