#pragma once
// File name patterns as the Windows command interpreter matches them:
// "*" any run of characters, "?" one character other than a dot (or nothing
// before a dot and at the end of the name), letter case ignored, and a
// trailing ".*" that also matches a name without extension.
#include <string>
#include <string_view>
#include <vector>

namespace wexa {

bool wildcard_match(std::string_view name, std::string_view pattern);

// Sorts names ignoring letter case (ties in byte order), as a listing shows them.
void sort_listing(std::vector<std::string>& names);

}  // namespace wexa
