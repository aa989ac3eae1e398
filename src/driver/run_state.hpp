#pragma once
#include <string>

namespace wexa {

// What the watch loop and the per-peak key test share.
struct RunState {
  std::string currentfile;  // bare name of the file being processed, as listed
  bool quitflag = false;    // set once "q" was taken
};

}  // namespace wexa
