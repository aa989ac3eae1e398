#pragma once
#include <string_view>

namespace wexa {

inline constexpr std::string_view kProgramName = "wexa";
inline constexpr std::string_view kVersionText = "2h5c";
// The release, from the build's project version; the packages carry it too.
inline constexpr std::string_view kReleaseVersion = WEXA_RELEASE_VERSION;

}  // namespace wexa
