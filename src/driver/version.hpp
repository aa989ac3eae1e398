#pragma once
#include <string_view>

namespace wexa {

inline constexpr std::string_view kProgramName = "wexa";
inline constexpr std::string_view kVersionText = "2h5c";

}  // namespace wexa
