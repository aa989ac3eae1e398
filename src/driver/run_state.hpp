#pragma once
#include <cstdint>
#include <string>

namespace wexa {

// What the watch loop and the per-peak key test share.
struct RunState {
  std::string currentfile;    // bare name of the file being processed, as listed
  std::int16_t quitflag = 0;  // non-zero once "q" was taken
};

}  // namespace wexa
