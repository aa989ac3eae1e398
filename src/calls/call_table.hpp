#pragma once
// The call table: the stations searched for, in the order of "callsloc.txt".
#include <string>
#include <vector>

namespace wexa::calls {

struct CallEntry {
  std::string callsign;      // 1 to 6 characters, case as written
  float distance_km = 0.0f;  // [km] from the home locator; 0 without a usable locator
  int line = 0;              // in the call list file, from 1
};

using CallTable = std::vector<CallEntry>;

}  // namespace wexa::calls
